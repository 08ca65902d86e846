#!/usr/bin/env bash
# Sets up the machine, builds the tests with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh asan
# Leaks are errors, except in a process that opened a window (see DesktopBackend.cpp).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
(cd build/asan && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@")
# A short fuzz run of every target on its seed corpus, where clang is there.
if [ $# -eq 0 ] && command -v clang++ >/dev/null 2>&1; then
  tools/fuzz.sh "${FEN_FUZZ_SECONDS:-10}"
else
  echo "test: no fuzz run (clang++ missing or tests picked)" >&2
fi
