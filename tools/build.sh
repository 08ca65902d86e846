#!/usr/bin/env bash
# Configures and builds one build folder: tools/build.sh [release|asan] [TARGET...]
# With targets, only those and what they need are built (tools/play.sh: the game).
# FEN_JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift $(($# > 0 ? 1 : 0))
case "$kind" in
  release) dir=build/release; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) dir=build/asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DFEN_SANITIZE=ON) ;;
  *) echo "usage: tools/build.sh [release|asan] [TARGET...]" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" --parallel "${FEN_JOBS:-$(nproc)}" "${targets[@]}"
