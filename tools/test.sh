#!/usr/bin/env bash
# Builds the project three times (Release with g++, Release with clang, and
# Debug with AddressSanitizer and UndefinedBehaviorSanitizer), warnings as
# errors, and runs every test of each build.  The clang build holds the
# numerical results to what the language fixes, not to one compiler's
# choices, and its warnings to what both compilers accept.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for config in release clang asan; do
  dir=build-ci-$config
  extra=(-DZOV_WERROR=ON -DCMAKE_BUILD_TYPE=Release)
  [ "$config" = asan ] && extra=(-DZOV_WERROR=ON -DZOV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  compilers=()
  [ "$config" = clang ] && compilers=(CC=clang CXX=clang++)
  env "${compilers[@]}" cmake -S . -B "$dir" -G Ninja "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # A sanitizer report ends the program with a status that zov never uses
  # (zov: 0-7, 64, 66, 69, 73), so a test that checks an exit status can
  # never take a report for a documented outcome.
  ASAN_OPTIONS=detect_leaks=1:exitcode=86 LSAN_OPTIONS=exitcode=86 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
done
