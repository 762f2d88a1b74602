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

cmake --preset release >/dev/null
cmake --build --preset release -j "$(cs_jobs)" --target city-sandbox
exec build/release/city-sandbox "$@"
