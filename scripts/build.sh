#!/bin/sh
# Configures and builds the Release tree in build/; arguments go to the
# configure step (scripts/test.sh passes -DTARNELO_WERROR=ON).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build -j "$(nproc)"
