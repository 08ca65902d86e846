#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer under the address and
# undefined-behaviour sanitizers (their own folder, build/fuzz) and runs each for the
# given time on its seed corpus: tools/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  per target, 60 by default
#   TARGET   file names without .cpp (save_file, options...); all by default
# New inputs the fuzzer finds go to build/fuzz/corpus/<target> (never into the
# repository's seeds); a crash leaves its input in build/fuzz/crashes/ and fails the run.
# FEN_JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEN_FUZZ=ON \
  -DFEN_DESKTOP=OFF >/dev/null
build=()
for t in "${targets[@]}"; do build+=(--target "fuzz_$t"); done
cmake --build "$dir" --parallel "${FEN_JOBS:-$(nproc)}" "${build[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/crashes"
failed=()
for t in "${targets[@]}"; do
  seeds=tests/fuzz/corpus/$t
  work=$dir/corpus/$t
  mkdir -p "$work"
  echo "fuzz: $t for ${seconds}s" >&2
  if ! "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/$t-" "$work" "$seeds" 2>"$dir/$t.log"; then
    tail -n 60 "$dir/$t.log" >&2
    failed+=("$t")
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$dir/$t.log" | sed "s/^/fuzz: $t /" >&2 || true
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $dir/crashes/)" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s without a fault" >&2
