import datetime as dt
E=dt.date(1960,1,1)
def dn(d): return (d-E).days
# n-th weekday codes (every 7th), 2019-2021: count and sum of day numbers
import calendar
out=[]
for code in range(9000,9420,7):
    c=code-9000; m=c//35+1; wd=(c%35)//5+1; n=c%5+1   # wd 1=Sunday
    pyw=(wd-2)%7  # python weekday: Monday=0
    tot=0;cnt=0
    for y in (2019,2020,2021):
        days=[d for d in range(1,calendar.monthrange(y,m)[1]+1) if dt.date(y,m,d).weekday()==pyw]
        d=days[-1] if n==5 else days[n-1] if n<=len(days) else None
        if d: tot+=dn(dt.date(y,m,d)); cnt+=1
    out.append("{%d,%d,%d},"%(code,cnt,tot))
print(" ".join(out))
# remapped week numbers: per year the sum over days of week*1000 + year mod 1000
for fmt in ('%U','%W'):
    s=0
    d=dt.date(1990,1,1)
    while d<=dt.date(2040,12,31):
        w=int(d.strftime(fmt)); y=d.year
        if w==0:
            prev=dt.date(y-1,12,31); w=int(prev.strftime(fmt)); y=y-1
        s+=w*1000+(y%1000)
        d+=dt.timedelta(1)
    print(fmt,s)
# Tuesdays of Jan 2020 (daily axis 2020-01-01 .. 2020-01-31)
print([dn(dt.date(2020,1,d)) for d in range(1,32) if dt.date(2020,1,d).weekday()==1])
# WEEK seasons (Sunday weeks, %U numbering) on a daily axis 2019-2021: season 1 and 53 dates
for season in (1,53):
    r=[]
    for y in range(2018,2023):
        d=dt.date(y,1,1)
        while d.year==y:
            if int(d.strftime('%U'))==season and d.weekday()==6 and dt.date(2019,1,1)<=d<=dt.date(2021,12,31): r.append(dn(d))
            d+=dt.timedelta(1)
    print(season,r)
print(dn(dt.date(2000,12,25)),dn(dt.date(1999,12,25)))
# WEEK seasons 1 and 53 on a daily axis 2017-01-01 .. 2018-12-31
for season in (1,53):
    r=[]
    d=dt.date(2017,1,1)
    while d<=dt.date(2018,12,31):
        if int(d.strftime('%U'))==season and d.weekday()==6: r.append(dn(d))
        d+=dt.timedelta(1)
    print('2017',season,r)
