#!/bin/sh
# Writes the guide's table of repeated options (docs/guide/statements.md)
# from the repeat rule of each option in the grammars, the field the
# statement parser reads; tests/docs/repeat_table_test.cc checks that the
# committed table is this one.  Build first (BUILD, default build).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
ZOV_WRITE_REPEAT_TABLE=1 exec "$build/tests/docs/docs_tests" \
  --gtest_filter='RepeatTable.*'
