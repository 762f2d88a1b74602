#!/usr/bin/env bash
# ./test.sh   builds the dev preset (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cs_setup

# The code keeps to the project's .clang-format; a difference fails the run before the build.
scripts/check_format.sh

cmake --preset dev
cmake --build --preset dev -j "$(cs_jobs)"
cd build/dev
ctest --output-on-failure -j "$(cs_jobs)" "$@"
