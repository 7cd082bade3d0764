#!/bin/sh
# The whole sweep of options given twice and at their defaults
# (tests/entry/repeat_sweep_test.cc): every option of every statement of
# the grammars, run by the zov command of the build in BUILD (default
# build), or by the zov command named as the first argument.
#   tools/repeat_sweep.sh                 # the build's own zov
#   tools/repeat_sweep.sh /path/to/zov    # another build's zov
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
if [ -n "$1" ]; then ZOV_SWEEP_COMMAND=$1; export ZOV_SWEEP_COMMAND; fi
exec "$build/tests/entry/entry_tests" --gtest_filter='*RepeatSweep*'
