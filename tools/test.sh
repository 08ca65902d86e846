#!/usr/bin/env bash
# Sets up the machine, builds the tests with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh asan
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
cd build/asan
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
