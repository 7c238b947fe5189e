#!/bin/sh
# Sets up, builds and runs every test: the suite (GUI tests in a virtual X
# display), the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a minute of fuzzing.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh -DTARNELO_WERROR=ON
jobs=$(nproc)
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARNELO_SANITIZE=ON -DTARNELO_BENCH=OFF -DTARNELO_WERROR=ON
cmake --build build-asan -j "$jobs"
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --test-dir build-asan --output-on-failure -j "$jobs"

fuzz/run.sh 60
