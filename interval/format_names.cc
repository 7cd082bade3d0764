// The catalogue of the host's format and informat names with their
// categories.  Only the name and the category of a row decide anything
// here; a name that is both a format and an informat has one row, since
// both have the same category.

#include "interval/format_names.h"

#include "interval/calendar.h"
#include "zov/bind/formats.h"

namespace zov {
namespace {

// The catalogue's categories decide the results of both public functions. lookUp scans the rows in
// order, brings each row's name to normal form and compares it with the caller's name. fmtcat
// turns the matching row's category into one of the kFmt codes, and fmtkind reduces that code to a
// single letter or 0. Nine categories exist here, but four have a kFmt code of their own; the rest
// share kFmtOther. The table is constant and nothing is cached, so the calls need no set-up and no
// particular order.
enum category : unsigned char {
  // Covers formats that show only a part of a date as well: MONTH, QTR, WEEKDAY and YEAR rows
  // carry this category, so fmtcat answers kFmtDate for them just as for DATE. A leading $ does
  // not rule it out either, as the $N8601 rows show.
  kDate,      // date values
  // Kept apart from kDatetime because fmtcat reports the two with different codes; only fmtkind
  // merges them. HOUR belongs here, while DAY and MONTH are dates.
  kTime,      // times of day
  // The category follows the value that is formatted, not the text that comes out: DTDATE, DTMONYY
  // and DTYEAR are listed here, while DATE, MONYY and YEAR are kDate.
  kDatetime,  // datetime values
  // The one category that fmtcat reports as kFmtNumeric. COMMA, PERCENT, HEX and BINARY are all in
  // it; moving a row from here to another category changes its fmtkind result from 'o'.
  kNum,       // plain numbers
  // Not numeric as far as fmtcat is concerned: a DOLLAR or EURO row yields kFmtOther and so 0 from
  // fmtkind, whereas COMMA, a kNum row, yields kFmtNumeric and 'o'.
  kCurr,      // currencies
  kChar,      // character values
  // The $ matters for the names that exist in both forms: $HEX, $OCTAL and $BINARY are listed here
  // and give kFmtOther, while HEX, OCTAL and BINARY are kNum and give kFmtNumeric.
  kBinary,    // machine representations
  // Holds LOGMATUR, LOGPROB and MATURITY only; PVALUE and ODDSR are kNum rows and therefore count
  // as numeric.
  kStat,      // statistical
  // Stamps and durations of this kind are not treated as times: TODSTAMP and PDTIME give
  // kFmtOther, whereas TOD and TIME are kTime rows and give kFmtTime.
  kSmf,       // system-record stamps
};

// One entry of kCatalogue. Rows are found by a scan from the front, so they need no sorted order,
// and the headings between the groups are for the reader alone: a row put under the wrong heading
// still behaves according to its own kind.
struct catalogueRow {
  // Must be non-null and end in a zero byte, because lookUp measures it by walking to that byte.
  // It need not be in normal form already, as lookUp converts it before comparing.
  const char* name;
  // Read by fmtcat alone; lookUp matches on the name and ignores it.
  category kind;
};

// clang-format off
constexpr catalogueRow kCatalogue[] = {
    // date
    {"$ANYDTIF", kDate}, {"$N8601B", kDate}, {"$N8601BA", kDate},
    {"$N8601E", kDate}, {"$N8601EA", kDate}, {"$N8601EH", kDate},
    {"$N8601EX", kDate}, {"$N8601H", kDate}, {"$N8601X", kDate},
    {"AFRDFDD", kDate}, {"AFRDFDE", kDate}, {"AFRDFDN", kDate},
    {"AFRDFDWN", kDate}, {"AFRDFMN", kDate}, {"AFRDFMY", kDate},
    {"AFRDFWDX", kDate}, {"AFRDFWKX", kDate}, {"ANYDTDTE", kDate},
    {"B8601CI", kDate}, {"B8601DA", kDate}, {"B8601DJ", kDate},
    {"CATDFDD", kDate}, {"CATDFDE", kDate}, {"CATDFDN", kDate},
    {"CATDFDWN", kDate}, {"CATDFMN", kDate}, {"CATDFMY", kDate},
    {"CATDFWDX", kDate}, {"CATDFWKX", kDate}, {"CRODFDD", kDate},
    {"CRODFDE", kDate}, {"CRODFDN", kDate}, {"CRODFDWN", kDate},
    {"CRODFMN", kDate}, {"CRODFMY", kDate}, {"CRODFWDX", kDate},
    {"CRODFWKX", kDate}, {"CSYDFDD", kDate}, {"CSYDFDE", kDate},
    {"CSYDFDN", kDate}, {"CSYDFDWN", kDate}, {"CSYDFMN", kDate},
    {"CSYDFMY", kDate}, {"CSYDFWDX", kDate}, {"CSYDFWKX", kDate},
    {"DANDFDD", kDate}, {"DANDFDE", kDate}, {"DANDFDN", kDate},
    {"DANDFDWN", kDate}, {"DANDFMN", kDate}, {"DANDFMY", kDate},
    {"DANDFWDX", kDate}, {"DANDFWKX", kDate}, {"DATE", kDate}, {"DAY", kDate},
    {"DDMMYY", kDate}, {"DDMMYYB", kDate}, {"DDMMYYC", kDate},
    {"DDMMYYD", kDate}, {"DDMMYYN", kDate}, {"DDMMYYP", kDate},
    {"DDMMYYS", kDate}, {"DESDFDD", kDate}, {"DESDFDE", kDate},
    {"DESDFDN", kDate}, {"DESDFDWN", kDate}, {"DESDFMN", kDate},
    {"DESDFMY", kDate}, {"DESDFWDX", kDate}, {"DESDFWKX", kDate},
    {"DEUDFDD", kDate}, {"DEUDFDE", kDate}, {"DEUDFDN", kDate},
    {"DEUDFDWN", kDate}, {"DEUDFMN", kDate}, {"DEUDFMY", kDate},
    {"DEUDFWDX", kDate}, {"DEUDFWKX", kDate}, {"DOWNAME", kDate},
    {"E8601DA", kDate}, {"ENGDFDD", kDate}, {"ENGDFDE", kDate},
    {"ENGDFDN", kDate}, {"ENGDFDWN", kDate}, {"ENGDFMN", kDate},
    {"ENGDFMY", kDate}, {"ENGDFWDX", kDate}, {"ENGDFWKX", kDate},
    {"ESPDFDD", kDate}, {"ESPDFDE", kDate}, {"ESPDFDN", kDate},
    {"ESPDFDWN", kDate}, {"ESPDFMN", kDate}, {"ESPDFMY", kDate},
    {"ESPDFWDX", kDate}, {"ESPDFWKX", kDate}, {"EURDFDD", kDate},
    {"EURDFDE", kDate}, {"EURDFDN", kDate}, {"EURDFDWN", kDate},
    {"EURDFMN", kDate}, {"EURDFMY", kDate}, {"EURDFWDX", kDate},
    {"EURDFWKX", kDate}, {"FINDFDD", kDate}, {"FINDFDE", kDate},
    {"FINDFDN", kDate}, {"FINDFDWN", kDate}, {"FINDFMN", kDate},
    {"FINDFMY", kDate}, {"FINDFWDX", kDate}, {"FINDFWKX", kDate},
    {"FRADFDD", kDate}, {"FRADFDE", kDate}, {"FRADFDN", kDate},
    {"FRADFDWN", kDate}, {"FRADFMN", kDate}, {"FRADFMY", kDate},
    {"FRADFWDX", kDate}, {"FRADFWKX", kDate}, {"FRSDFDD", kDate},
    {"FRSDFDE", kDate}, {"FRSDFDN", kDate}, {"FRSDFDWN", kDate},
    {"FRSDFMN", kDate}, {"FRSDFMY", kDate}, {"FRSDFWDX", kDate},
    {"FRSDFWKX", kDate}, {"HDATE", kDate}, {"HEBDATE", kDate},
    {"HUNDFDD", kDate}, {"HUNDFDE", kDate}, {"HUNDFDN", kDate},
    {"HUNDFDWN", kDate}, {"HUNDFMN", kDate}, {"HUNDFMY", kDate},
    {"HUNDFWDX", kDate}, {"HUNDFWKX", kDate}, {"IS8601DA", kDate},
    {"ITADFDD", kDate}, {"ITADFDE", kDate}, {"ITADFDN", kDate},
    {"ITADFDWN", kDate}, {"ITADFMN", kDate}, {"ITADFMY", kDate},
    {"ITADFWDX", kDate}, {"ITADFWKX", kDate}, {"JDATEMD", kDate},
    {"JDATEMDW", kDate}, {"JDATEMNW", kDate}, {"JDATEMON", kDate},
    {"JDATEQRW", kDate}, {"JDATEQTR", kDate}, {"JDATESEM", kDate},
    {"JDATESMW", kDate}, {"JDATEWK", kDate}, {"JDATEYDW", kDate},
    {"JDATEYM", kDate}, {"JDATEYMD", kDate}, {"JDATEYMW", kDate},
    {"JNENGO", kDate}, {"JNENGOW", kDate}, {"JULDATE", kDate},
    {"JULDAY", kDate}, {"JULIAN", kDate}, {"MACDFDD", kDate},
    {"MACDFDE", kDate}, {"MACDFDN", kDate}, {"MACDFDWN", kDate},
    {"MACDFMN", kDate}, {"MACDFMY", kDate}, {"MACDFWDX", kDate},
    {"MACDFWKX", kDate}, {"MINGUO", kDate}, {"MMDDYY", kDate},
    {"MMDDYYB", kDate}, {"MMDDYYC", kDate}, {"MMDDYYD", kDate},
    {"MMDDYYN", kDate}, {"MMDDYYP", kDate}, {"MMDDYYS", kDate}, {"MMYY", kDate},
    {"MMYYC", kDate}, {"MMYYD", kDate}, {"MMYYN", kDate}, {"MMYYP", kDate},
    {"MMYYS", kDate}, {"MONNAME", kDate}, {"MONTH", kDate}, {"MONYY", kDate},
    {"ND8601DA", kDate}, {"NENGO", kDate}, {"NLDATE", kDate},
    {"NLDATEL", kDate}, {"NLDATEM", kDate}, {"NLDATEMD", kDate},
    {"NLDATEMDL", kDate}, {"NLDATEMDM", kDate}, {"NLDATEMDS", kDate},
    {"NLDATEMN", kDate}, {"NLDATES", kDate}, {"NLDATEW", kDate},
    {"NLDATEWN", kDate}, {"NLDATEYM", kDate}, {"NLDATEYML", kDate},
    {"NLDATEYMM", kDate}, {"NLDATEYMS", kDate}, {"NLDATEYQ", kDate},
    {"NLDATEYQL", kDate}, {"NLDATEYQM", kDate}, {"NLDATEYQS", kDate},
    {"NLDATEYR", kDate}, {"NLDATEYW", kDate}, {"NLDDFDD", kDate},
    {"NLDDFDE", kDate}, {"NLDDFDN", kDate}, {"NLDDFDWN", kDate},
    {"NLDDFMN", kDate}, {"NLDDFMY", kDate}, {"NLDDFWDX", kDate},
    {"NLDDFWKX", kDate}, {"NORDFDD", kDate}, {"NORDFDE", kDate},
    {"NORDFDN", kDate}, {"NORDFDWN", kDate}, {"NORDFMN", kDate},
    {"NORDFMY", kDate}, {"NORDFWDX", kDate}, {"NORDFWKX", kDate},
    {"POLDFDD", kDate}, {"POLDFDE", kDate}, {"POLDFDN", kDate},
    {"POLDFDWN", kDate}, {"POLDFMN", kDate}, {"POLDFMY", kDate},
    {"POLDFWDX", kDate}, {"POLDFWKX", kDate}, {"PTGDFDD", kDate},
    {"PTGDFDE", kDate}, {"PTGDFDN", kDate}, {"PTGDFDWN", kDate},
    {"PTGDFMN", kDate}, {"PTGDFMY", kDate}, {"PTGDFWDX", kDate},
    {"PTGDFWKX", kDate}, {"QTR", kDate}, {"QTRR", kDate}, {"RSTDODB", kDate},
    {"RSTDODS", kDate}, {"RSTDOMN", kDate}, {"RSTDOMY", kDate},
    {"RUSDFDD", kDate}, {"RUSDFDE", kDate}, {"RUSDFDN", kDate},
    {"RUSDFDWN", kDate}, {"RUSDFMN", kDate}, {"RUSDFMY", kDate},
    {"RUSDFWDX", kDate}, {"RUSDFWKX", kDate}, {"SLODFDD", kDate},
    {"SLODFDE", kDate}, {"SLODFDN", kDate}, {"SLODFDWN", kDate},
    {"SLODFMN", kDate}, {"SLODFMY", kDate}, {"SLODFWDX", kDate},
    {"SLODFWKX", kDate}, {"SVEDFDD", kDate}, {"SVEDFDE", kDate},
    {"SVEDFDN", kDate}, {"SVEDFDWN", kDate}, {"SVEDFMN", kDate},
    {"SVEDFMY", kDate}, {"SVEDFWDX", kDate}, {"SVEDFWKX", kDate},
    {"WEEKDATE", kDate}, {"WEEKDATX", kDate}, {"WEEKDAY", kDate},
    {"WEEKU", kDate}, {"WEEKV", kDate}, {"WEEKW", kDate}, {"WORDDATE", kDate},
    {"WORDDATX", kDate}, {"XYYMMDD", kDate}, {"YEAR", kDate}, {"YYMM", kDate},
    {"YYMMC", kDate}, {"YYMMD", kDate}, {"YYMMDD", kDate}, {"YYMMDDB", kDate},
    {"YYMMDDC", kDate}, {"YYMMDDD", kDate}, {"YYMMDDN", kDate},
    {"YYMMDDP", kDate}, {"YYMMDDS", kDate}, {"YYMMN", kDate}, {"YYMMP", kDate},
    {"YYMMS", kDate}, {"YYMON", kDate}, {"YYQ", kDate}, {"YYQC", kDate},
    {"YYQD", kDate}, {"YYQN", kDate}, {"YYQP", kDate}, {"YYQR", kDate},
    {"YYQRC", kDate}, {"YYQRD", kDate}, {"YYQRN", kDate}, {"YYQRP", kDate},
    {"YYQRS", kDate}, {"YYQS", kDate}, {"YYQZ", kDate}, {"YYWEEKU", kDate},
    {"YYWEEKV", kDate}, {"YYWEEKW", kDate},
    // time
    {"ANYDTTME", kTime}, {"B8601LX", kTime}, {"B8601LZ", kTime},
    {"B8601TM", kTime}, {"B8601TX", kTime}, {"B8601TZ", kTime},
    {"E8601LX", kTime}, {"E8601LZ", kTime}, {"E8601TM", kTime},
    {"E8601TX", kTime}, {"E8601TZ", kTime}, {"HHMM", kTime}, {"HHMMSS", kTime},
    {"HOUR", kTime}, {"IS8601LZ", kTime}, {"IS8601TM", kTime},
    {"IS8601TZ", kTime}, {"JTIMEH", kTime}, {"JTIMEHM", kTime},
    {"JTIMEHMS", kTime}, {"JTIMEHW", kTime}, {"JTIMEMW", kTime},
    {"JTIMESW", kTime}, {"MMSS", kTime}, {"ND8601TM", kTime},
    {"ND8601TZ", kTime}, {"NLTIMAP", kTime}, {"NLTIME", kTime},
    {"STIMER", kTime}, {"TIME", kTime}, {"TIMEAMPM", kTime}, {"TOD", kTime},
    // datetime
    {"AFRDFDT", kDatetime}, {"ANYDTDTM", kDatetime}, {"B8601DN", kDatetime},
    {"B8601DT", kDatetime}, {"B8601DX", kDatetime}, {"B8601DZ", kDatetime},
    {"CATDFDT", kDatetime}, {"CRODFDT", kDatetime}, {"CSYDFDT", kDatetime},
    {"DANDFDT", kDatetime}, {"DATEAMPM", kDatetime}, {"DATETIME", kDatetime},
    {"DESDFDT", kDatetime}, {"DEUDFDT", kDatetime}, {"DTDATE", kDatetime},
    {"DTMONYY", kDatetime}, {"DTWKDATX", kDatetime}, {"DTYEAR", kDatetime},
    {"DTYYQC", kDatetime}, {"E8601DN", kDatetime}, {"E8601DT", kDatetime},
    {"E8601DX", kDatetime}, {"E8601DZ", kDatetime}, {"ENGDFDT", kDatetime},
    {"ESPDFDT", kDatetime}, {"EURDFDT", kDatetime}, {"FINDFDT", kDatetime},
    {"FRADFDT", kDatetime}, {"FRSDFDT", kDatetime}, {"HUNDFDT", kDatetime},
    {"IS8601DN", kDatetime}, {"IS8601DT", kDatetime}, {"IS8601DZ", kDatetime},
    {"ITADFDT", kDatetime}, {"JDATEYT", kDatetime}, {"JDATEYTW", kDatetime},
    {"JNENGOT", kDatetime}, {"JNENGOTW", kDatetime}, {"MACDFDT", kDatetime},
    {"MDYAMPM", kDatetime}, {"ND8601DN", kDatetime}, {"ND8601DT", kDatetime},
    {"ND8601DZ", kDatetime}, {"NLDATM", kDatetime}, {"NLDATMAP", kDatetime},
    {"NLDATMDT", kDatetime}, {"NLDATML", kDatetime}, {"NLDATMM", kDatetime},
    {"NLDATMMD", kDatetime}, {"NLDATMMDL", kDatetime}, {"NLDATMMDM", kDatetime},
    {"NLDATMMDS", kDatetime}, {"NLDATMMN", kDatetime}, {"NLDATMS", kDatetime},
    {"NLDATMTM", kDatetime}, {"NLDATMTZ", kDatetime}, {"NLDATMW", kDatetime},
    {"NLDATMWN", kDatetime}, {"NLDATMWZ", kDatetime}, {"NLDATMYM", kDatetime},
    {"NLDATMYML", kDatetime}, {"NLDATMYMM", kDatetime},
    {"NLDATMYMS", kDatetime}, {"NLDATMYQ", kDatetime}, {"NLDATMYQL", kDatetime},
    {"NLDATMYQM", kDatetime}, {"NLDATMYQS", kDatetime}, {"NLDATMYR", kDatetime},
    {"NLDATMYW", kDatetime}, {"NLDATMZ", kDatetime}, {"NLDDFDT", kDatetime},
    {"NORDFDT", kDatetime}, {"POLDFDT", kDatetime}, {"PTGDFDT", kDatetime},
    {"RUSDFDT", kDatetime}, {"SLODFDT", kDatetime}, {"SVEDFDT", kDatetime},
    {"TWMDY", kDatetime}, {"UNXEPOCH", kDatetime}, {"YMDDTTM", kDatetime},
    // num
    {"BEST", kNum}, {"BESTD", kNum}, {"BESTDOTX", kNum}, {"BESTX", kNum},
    {"BINARY", kNum}, {"COMMA", kNum}, {"COMMAX", kNum}, {"D", kNum},
    {"E", kNum}, {"F", kNum}, {"FRACT", kNum}, {"HEX", kNum},
    {"NEGPAREN", kNum}, {"NLBEST", kNum}, {"NLD", kNum}, {"NLNUM", kNum},
    {"NLNUMI", kNum}, {"NLPCT", kNum}, {"NLPCTI", kNum}, {"NLPCTN", kNum},
    {"NLPCTP", kNum}, {"NLPVALUE", kNum}, {"NLSTRMON", kNum},
    {"NLSTRQTR", kNum}, {"NLSTRWK", kNum}, {"NUMX", kNum}, {"OCTAL", kNum},
    {"ODDSR", kNum}, {"PERCENT", kNum}, {"PERCENTN", kNum}, {"PVALUE", kNum},
    {"ROMAN", kNum}, {"RSTDOCNY", kNum}, {"RSTDOCYY", kNum}, {"RSTDONYN", kNum},
    {"RSTDOPH", kNum}, {"RSTDOPNY", kNum}, {"RSTDOPYN", kNum},
    {"RSTDOPYY", kNum}, {"RSTDOZP", kNum}, {"SIZEK", kNum}, {"SIZEKB", kNum},
    {"SIZEKMG", kNum}, {"SSN", kNum}, {"TRAILSGN", kNum}, {"WORDF", kNum},
    {"WORDS", kNum}, {"Z", kNum},
    // curr
    {"DOLLAR", kCurr}, {"DOLLARX", kCurr}, {"EURFRATS", kCurr},
    {"EURFRBEF", kCurr}, {"EURFRCHF", kCurr}, {"EURFRCZK", kCurr},
    {"EURFRDEM", kCurr}, {"EURFRDKK", kCurr}, {"EURFRESP", kCurr},
    {"EURFRFIM", kCurr}, {"EURFRFRF", kCurr}, {"EURFRGBP", kCurr},
    {"EURFRGRD", kCurr}, {"EURFRHUF", kCurr}, {"EURFRIEP", kCurr},
    {"EURFRITL", kCurr}, {"EURFRLUF", kCurr}, {"EURFRNLG", kCurr},
    {"EURFRNOK", kCurr}, {"EURFRPLZ", kCurr}, {"EURFRPTE", kCurr},
    {"EURFRROL", kCurr}, {"EURFRRUR", kCurr}, {"EURFRSEK", kCurr},
    {"EURFRSIT", kCurr}, {"EURFRTRL", kCurr}, {"EURFRYUD", kCurr},
    {"EURO", kCurr}, {"EUROX", kCurr}, {"EURTOATS", kCurr}, {"EURTOBEF", kCurr},
    {"EURTOCHF", kCurr}, {"EURTOCZK", kCurr}, {"EURTODEM", kCurr},
    {"EURTODKK", kCurr}, {"EURTOESP", kCurr}, {"EURTOFIM", kCurr},
    {"EURTOFRF", kCurr}, {"EURTOGBP", kCurr}, {"EURTOGRD", kCurr},
    {"EURTOHUF", kCurr}, {"EURTOIEP", kCurr}, {"EURTOITL", kCurr},
    {"EURTOLUF", kCurr}, {"EURTONLG", kCurr}, {"EURTONOK", kCurr},
    {"EURTOPLZ", kCurr}, {"EURTOPTE", kCurr}, {"EURTOROL", kCurr},
    {"EURTORUR", kCurr}, {"EURTOSEK", kCurr}, {"EURTOSIT", kCurr},
    {"EURTOTRL", kCurr}, {"EURTOYUD", kCurr}, {"NLMNIAED", kCurr},
    {"NLMNIAUD", kCurr}, {"NLMNIBGN", kCurr}, {"NLMNIBRL", kCurr},
    {"NLMNICAD", kCurr}, {"NLMNICHF", kCurr}, {"NLMNICNY", kCurr},
    {"NLMNICZK", kCurr}, {"NLMNIDKK", kCurr}, {"NLMNIEEK", kCurr},
    {"NLMNIEGP", kCurr}, {"NLMNIEUR", kCurr}, {"NLMNIGBP", kCurr},
    {"NLMNIHKD", kCurr}, {"NLMNIHRK", kCurr}, {"NLMNIHUF", kCurr},
    {"NLMNIIDR", kCurr}, {"NLMNIILS", kCurr}, {"NLMNIINR", kCurr},
    {"NLMNIJPY", kCurr}, {"NLMNIKRW", kCurr}, {"NLMNILTL", kCurr},
    {"NLMNILVL", kCurr}, {"NLMNIMOP", kCurr}, {"NLMNIMXN", kCurr},
    {"NLMNIMYR", kCurr}, {"NLMNINOK", kCurr}, {"NLMNINZD", kCurr},
    {"NLMNIPLN", kCurr}, {"NLMNIROL", kCurr}, {"NLMNIRUB", kCurr},
    {"NLMNIRUR", kCurr}, {"NLMNISEK", kCurr}, {"NLMNISGD", kCurr},
    {"NLMNISKK", kCurr}, {"NLMNITHB", kCurr}, {"NLMNITRY", kCurr},
    {"NLMNITWD", kCurr}, {"NLMNIUSD", kCurr}, {"NLMNIZAR", kCurr},
    {"NLMNLAED", kCurr}, {"NLMNLAUD", kCurr}, {"NLMNLBGN", kCurr},
    {"NLMNLBRL", kCurr}, {"NLMNLCAD", kCurr}, {"NLMNLCHF", kCurr},
    {"NLMNLCNY", kCurr}, {"NLMNLCZK", kCurr}, {"NLMNLDKK", kCurr},
    {"NLMNLEEK", kCurr}, {"NLMNLEGP", kCurr}, {"NLMNLEUR", kCurr},
    {"NLMNLGBP", kCurr}, {"NLMNLHKD", kCurr}, {"NLMNLHRK", kCurr},
    {"NLMNLHUF", kCurr}, {"NLMNLIDR", kCurr}, {"NLMNLILS", kCurr},
    {"NLMNLINR", kCurr}, {"NLMNLJPY", kCurr}, {"NLMNLKRW", kCurr},
    {"NLMNLLTL", kCurr}, {"NLMNLLVL", kCurr}, {"NLMNLMOP", kCurr},
    {"NLMNLMXN", kCurr}, {"NLMNLMYR", kCurr}, {"NLMNLNOK", kCurr},
    {"NLMNLNZD", kCurr}, {"NLMNLPLN", kCurr}, {"NLMNLROL", kCurr},
    {"NLMNLRUB", kCurr}, {"NLMNLRUR", kCurr}, {"NLMNLSEK", kCurr},
    {"NLMNLSGD", kCurr}, {"NLMNLSKK", kCurr}, {"NLMNLTHB", kCurr},
    {"NLMNLTRY", kCurr}, {"NLMNLTWD", kCurr}, {"NLMNLUSD", kCurr},
    {"NLMNLZAR", kCurr}, {"NLMNY", kCurr}, {"NLMNYI", kCurr},
    {"RSTDODN", kCurr}, {"YEN", kCurr},
    // char
    {"$", kChar}, {"$BIDI", kChar}, {"$CHAR", kChar}, {"$CPTDW", kChar},
    {"$CPTWD", kChar}, {"$F", kChar}, {"$KANA", kChar}, {"$KANJI", kChar},
    {"$KANJIM", kChar}, {"$KANJIX", kChar}, {"$KTRUNC", kChar},
    {"$LOGVS", kChar}, {"$LOGVSR", kChar}, {"$MSGCASE", kChar},
    {"$QUOTE", kChar}, {"$REVERJ", kChar}, {"$REVERS", kChar},
    {"$ROMAJI", kChar}, {"$ZOVNAME", kChar}, {"$UCS2B", kChar},
    {"$UCS2BE", kChar}, {"$UCS2L", kChar}, {"$UCS2LE", kChar},
    {"$UCS2X", kChar}, {"$UCS2XE", kChar}, {"$UCS4B", kChar},
    {"$UCS4BE", kChar}, {"$UCS4L", kChar}, {"$UCS4LE", kChar},
    {"$UCS4X", kChar}, {"$UCS4XE", kChar}, {"$UESC", kChar}, {"$UESCE", kChar},
    {"$UNCR", kChar}, {"$UNCRE", kChar}, {"$UPAREN", kChar},
    {"$UPARENE", kChar}, {"$UPARENP", kChar}, {"$UPCASE", kChar},
    {"$UTF8X", kChar}, {"$UTF8XE", kChar}, {"$VARYING", kChar},
    {"$VSLOG", kChar}, {"$VSLOGR", kChar}, {"$XMLFXCD", kChar},
    {"$XMLFXHC", kChar}, {"$XMLFXHX", kChar},
    // binary
    {"$ASCII", kBinary}, {"$BASE64X", kBinary}, {"$BINARY", kBinary},
    {"$BYVAL", kBinary}, {"$CB", kBinary}, {"$CHARZB", kBinary},
    {"$CSTR", kBinary}, {"$EBCDIC", kBinary}, {"$HEX", kBinary},
    {"$OCTAL", kBinary}, {"$PHEX", kBinary}, {"BITS", kBinary}, {"BZ", kBinary},
    {"CB", kBinary}, {"FLOAT", kBinary}, {"IB", kBinary}, {"IBR", kBinary},
    {"IEEE", kBinary}, {"IEEER", kBinary}, {"MRB", kBinary}, {"PCPIB", kBinary},
    {"PD", kBinary}, {"PDJULG", kBinary}, {"PDJULI", kBinary}, {"PIB", kBinary},
    {"PIBR", kBinary}, {"PK", kBinary}, {"PUNCH", kBinary}, {"RB", kBinary},
    {"ROW", kBinary}, {"S370FF", kBinary}, {"S370FHEX", kBinary},
    {"S370FIB", kBinary}, {"S370FIBU", kBinary}, {"S370FPD", kBinary},
    {"S370FPDU", kBinary}, {"S370FPIB", kBinary}, {"S370FRB", kBinary},
    {"S370FZD", kBinary}, {"S370FZDB", kBinary}, {"S370FZDL", kBinary},
    {"S370FZDS", kBinary}, {"S370FZDT", kBinary}, {"S370FZDU", kBinary},
    {"VAXRB", kBinary}, {"VMSZN", kBinary}, {"ZD", kBinary}, {"ZDB", kBinary},
    {"ZDV", kBinary},
    // stat
    {"LOGMATUR", kStat}, {"LOGPROB", kStat}, {"MATURITY", kStat},
    // smf
    {"MSEC", kSmf}, {"PDTIME", kSmf}, {"RMFDUR", kSmf}, {"RMFSTAMP", kSmf},
    {"SHRSTAMP", kSmf}, {"SMFSTAMP", kSmf}, {"TODSTAMP", kSmf}, {"TU", kSmf},
};
// clang-format on

// The first row whose name, in the host's normal form of format names,
// equals the given name up to trailing blanks; null when there is none.
const catalogueRow* lookUp(const char* name, int length) {
  // A missing name or a negative length is treated as an empty name instead of being refused here.
  // Only the length changes: a null pointer stays null, and the length of 0 is what tells padcmp
  // that there is nothing to read. The scan below then runs as for any other name.
  if (name == nullptr || length < 0) length = 0;
  // The loop variable has to be a reference: the function returns its address, which must point
  // into the static table and not at a copy that ends with the iteration. The first match wins, so
  // if two rows come to the same normal form, the earlier one decides. A name that matches nothing
  // costs one xfmnorm call per row.
  for (const catalogueRow& row : kCatalogue) {
    // Length of the raw name without its zero byte, so 4 for DATE and 1 for the row that is just
    // $. It serves as the input length for xfmnorm and stays in force for the comparison if the
    // normal form is not used.
    int rowLength = 0;
    while (row.name[rowLength] != 0) ++rowLength;
    // Scratch space for one row's normal form. No terminator is expected in it, so its content is
    // meaningful only together with normalLength.
    char normal[32];
    // Goes in as the room available in the buffer and is read back as the length of the result. It
    // is declared inside the loop so that each row starts again from 32; carried over, the 4 of a
    // short name would be taken as the room for the next one.
    int normalLength = 32;
    // Fallback: the row's name as written in the table is compared unless the conversion below
    // succeeds.
    const char* text = row.name;
    // The result is accepted only with status 0 and a length from 0 to 32. The range check matters
    // because the length is handed to padcmp, which would otherwise be told to read past the end
    // of the buffer. A row that fails the test is not skipped; its raw name is compared instead.
    if (xfmnorm(row.name, rowLength, normal, &normalLength) == 0 &&
        normalLength >= 0 && normalLength <= 32) {
      // Text and length have to change together, since the normal form may differ in length from
      // the raw name.
      text = normal;
      rowLength = normalLength;
    }
    // The caller's name goes in exactly as given; only the row's side has been normalised, so the
    // caller must supply the normal form. Trailing blanks do not count: DATE followed by two
    // blanks, length 6, equals a row text DATE of length 4. A mere prefix is no match, so DATETIME
    // does not stop at the DATE row.
    if (padcmp(name, length, text, rowLength) == 0) return &row;
  }
  // Reached only after every row has been compared; fmtcat turns this null into kFmtUnknown.
  return nullptr;
}

}  // namespace

// Maps a format name to its kFmt code through the row that lookUp finds. The name is not parsed
// here: a width or a period must be removed beforehand, as it would take part in the comparison.
int fmtcat(const char* name, int length) {
  const catalogueRow* row = lookUp(name, length);
  // Has to come before the switch, which reads through the pointer. It also keeps a name that is
  // absent from the catalogue distinct from one that is listed but has no code of its own.
  if (row == nullptr) return kFmtUnknown;
  switch (row->kind) {
    case kNum:
      return kFmtNumeric;
    case kDate:
      return kFmtDate;
    case kTime:
      return kFmtTime;
    case kDatetime:
      return kFmtDatetime;
    // Takes kCurr, kChar, kBinary, kStat and kSmf. A category added to the enum lands here too,
    // without any change to this function, until it is given a case.
    default:
      return kFmtOther;
  }
}

// Condenses the result of fmtcat to one character, so the rules for null, negative length and
// trailing blanks are the same. For example, a name that matches the MONYY row gives kFmtDate and
// then 'd'; one that matches HHMM gives kFmtTime and then 's'.
char fmtkind(const char* name, int length) {
  switch (fmtcat(name, length)) {
    case kFmtNumeric:
      return 'o';
    case kFmtDate:
      return 'd';
    // Times and datetimes share a letter, so a caller that must tell TIME from DATETIME has to ask
    // fmtcat.
    case kFmtTime:
    case kFmtDatetime:
      return 's';
    default:
      // The zero character, not the digit '0', so the result can be tested directly as a
      // condition. It stands for both kFmtOther and kFmtUnknown: DOLLAR and a name that is not in
      // the catalogue look the same here, and only fmtcat separates them.
      return 0;
  }
}

}  // namespace zov
