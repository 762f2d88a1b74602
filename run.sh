#!/usr/bin/env bash
# ./run.sh [args]   builds the release preset and runs city-sandbox with the given arguments.
# ./run.sh --bench  builds and runs every benchmark.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cs_setup

if [[ "${1:-}" == "--bench" ]]; then
  shift
  cmake --preset release -DCS_BUILD_BENCH=ON >/dev/null
  cmake --build --preset release -j "$(cs_jobs)"
  status=0
  for b in build/release/bench/*_bench; do
    echo "== $(basename "$b")"
    "$b" "$@" || status=1
  done
  exit $status
fi

if [[ "${1:-}" == "--fuzz" ]]; then
  # ./run.sh --fuzz [SECONDS]: builds the fuzz preset (clang) and runs every fuzzer for SECONDS
  # (default 60) on its corpus, all at once; fails when one finds a crash.
  seconds="${2:-60}"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$(cs_jobs)"
  status=0
  pids=()
  for f in build/fuzz/fuzz/*_fuzz; do
    n="$(basename "$f" _fuzz)"
    corpus="$(find fuzz -type d -name "corpus_${n}" | head -1)"
    work="build/fuzz/corpus/${n}"
    mkdir -p "$work"
    [[ -n "$corpus" ]] && cp -n "$corpus"/* "$work"/ 2>/dev/null || true
    dict="$(find fuzz -name "${n}_fuzz.dict" | head -1)"
    ( "$f" -max_total_time="$seconds" -print_final_stats=1 ${dict:+-dict="$dict"} "$work" \
        >"build/fuzz/${n}.log" 2>&1 && echo "fuzz ${n}: clean, $(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz/${n}.log" | grep -o '[0-9]*$') runs" \
      || { echo "fuzz ${n}: FAILED, see build/fuzz/${n}.log"; exit 1; } ) &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
  exit $status
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$(cs_jobs)" --target city-sandbox
exec build/release/city-sandbox "$@"
