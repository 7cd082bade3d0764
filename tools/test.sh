#!/usr/bin/env bash
# Builds the project twice, warnings as errors, and runs every test of each
# build:
#   release   Release with g++ (and the benchmarks, built, not run);
#   sanitize  clang, optimised (-O2, debugging lines, the assertions kept),
#             with AddressSanitizer and UndefinedBehaviorSanitizer, the
#             latter including the cast of a double that no integer holds.
#             The clang build holds the numerical results to what the
#             language fixes, not to one compiler's choices, and its
#             warnings to what both compilers accept; the sanitizers check
#             every test.  The same build holds the fuzz targets and the
#             `zov` that .ci/run runs the main example with.
# Each build uses every core; the tests of each run side by side.
#   tools/test.sh [release] [sanitize]    (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(release sanitize)
for config in "${configs[@]}"; do
  dir=build-ci-$config
  case $config in
    release)
      compilers=()
      extra=(-DCMAKE_BUILD_TYPE=Release)
      timeout=300 ;;
    sanitize)
      compilers=(CC=clang CXX=clang++)
      extra=(-DZOV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
             "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g")
      timeout=1200 ;;
    *) echo "tools/test.sh: no configuration $config (release, sanitize)" >&2
       exit 2 ;;
  esac
  env "${compilers[@]}" cmake -S . -B "$dir" -G Ninja -DZOV_WERROR=ON \
    "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # The timeout only stops a test that hangs.  The sanitizers make a run
  # several times as long, and a machine loaded by other work (a load of
  # 30 on 8 cores) slower again: the longest whole-run tests there took
  # up to 300 s, so under the sanitizers a test has four times as long.
  # A sanitizer report ends the program with a status that zov never uses
  # (zov: 0-7, 64, 66, 69, 73), so a test that checks an exit status can
  # never take a report for a documented outcome.
  ASAN_OPTIONS=detect_leaks=1:exitcode=86 LSAN_OPTIONS=exitcode=86 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout "$timeout"
done
