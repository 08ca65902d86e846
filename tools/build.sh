#!/usr/bin/env bash
# Configures and builds one build folder: tools/build.sh [release|asan]
# FEN_JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
case "$kind" in
  release) dir=build/release; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) dir=build/asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DFEN_SANITIZE=ON) ;;
  *) echo "usage: tools/build.sh [release|asan]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "${FEN_JOBS:-$(nproc)}"
