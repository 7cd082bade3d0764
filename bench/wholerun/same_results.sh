#!/usr/bin/env bash
# Writes everything a speed-up must leave unchanged into one folder, so that
# two builds can be compared byte for byte:
#   bench/wholerun/same_results.sh ZOV FOLDER
#   diff -r FOLDER-before FOLDER-after
# It runs every program of examples/ (listing, log and the data sets it
# writes), the default X12 and X13 programs on every series of
# examples/data that has one value column (listing and OUT=, OUTSTAT=,
# MDLINFOOUT=), and the default X13 program over 150 synthetic BY groups
# (the data of memory.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
zov=$(realpath "$1")
mkdir -p "$2"
folder=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/zov-same-XXXXXX")
trap 'rm -rf "$work"' EXIT

# defaultProgram FILE PROC MEMBER VAR BY NAME: the default program on
# d.MEMBER, its data sets named after NAME.
defaultProgram() {
  {
    echo "libname d \"$work\";"
    echo "proc $2 data=d.$3 date=date outstat=d.$6_stat mdlinfoout=d.$6_model;"
    [[ -n $5 ]] && echo "$5"
    echo "  var $4;"
    echo "  transform function=auto; automdl; outlier; check; x11;"
    echo "  output out=d.$6_out a1 b1 d8 d10 d11 d12 d13;"
    echo "run;"
  } > "$1"
}

# The example programs, each in a fresh copy of examples/ (they read data/
# and write out/ relative to the working folder).
for program in examples/*.zov; do
  name=$(basename "$program" .zov)
  rm -rf "$work/ex" && cp -r examples "$work/ex" && rm -rf "$work/ex/out"/*
  (cd "$work/ex" && "$zov" "$name.zov" --listing "$folder/$name.lst" \
    --log "$folder/$name.log" > /dev/null 2>&1) || echo "$name: exit $?" \
    >> "$folder/status.txt"
  mkdir -p "$folder/$name.out" && cp -r "$work/ex/out"/. "$folder/$name.out/"
done

# The default programs on every single-value series.
for data in examples/data/*.csv; do
  member=$(basename "$data" .csv)
  header=$(head -1 "$data")
  [[ $header == date,* && $header != *,*,* ]] || continue
  var=${header#date,}
  for proc in x12 x13; do
    name="default_${proc}_$member"
    defaultProgram "$work/$name.zov" "$proc" "$member" "$var" "" "$name"
    cp "$data" "$work/$member.csv"
    "$zov" "$work/$name.zov" --listing "$folder/$name.lst" \
      --log "$folder/$name.log" > /dev/null 2>&1 || echo "$name: exit $?" \
      >> "$folder/status.txt"
    cp "$work/${name}"_*.csv "$folder/"
  done
done

# 150 synthetic BY groups.
/usr/bin/python3 - "$work" <<'PY'
import math, random, sys
rnd = random.Random(20261214)
with open(sys.argv[1] + "/groups.csv", "w") as out:
    out.write("series,date,value\n")
    for g in range(150):
        level = 4.5 + rnd.random()
        growth = 0.005 + 0.01 * rnd.random()
        amplitude = 0.05 + 0.2 * rnd.random()
        for k in range(144):
            season = amplitude * math.sin(2 * math.pi * (k % 12) / 12 + 0.3 * g)
            value = math.exp(level + growth * k + season + rnd.gauss(0, 0.03))
            out.write("s%05d,%04d-%02d-01,%.2f\n" % (g, 1990 + k // 12, k % 12 + 1, value))
PY
defaultProgram "$work/groups.zov" x13 groups value "  by series;" groups
"$zov" "$work/groups.zov" --listing "$folder/groups.lst" \
  --log "$folder/groups.log" > /dev/null 2>&1 || echo "groups: exit $?" \
  >> "$folder/status.txt"
cp "$work"/groups_*.csv "$folder/"
# The temporary folder's name appears in the texts: make it a constant.
grep -rlF "$work" "$folder" | xargs -r sed -i "s|$work|WORK|g"
