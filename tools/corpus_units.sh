#!/bin/sh
# The corpus of real series in every unit 10^k, k from -9 to 9 (the way b of
# tests/corpus/harness.py), for every program variant: the whole of what
# the ctest test corpus.sample runs a part of.  Takes the zov command
# (default build-run/cli/zov) and passes any further options to the harness
# (--series, --variants, --jobs, --keep).
#   tools/corpus_units.sh [build-run/cli/zov] [harness options]
here=$(dirname "$0")
zov=${1:-build-run/cli/zov}
[ $# -gt 0 ] && shift
exec python3 "$here/../tests/corpus/harness.py" --zov "$zov" --ways b "$@"
