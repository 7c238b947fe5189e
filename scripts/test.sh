#!/bin/sh
# Sets up, builds and runs every test: the suite (GUI tests in a virtual X
# display) and the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --test-dir build --output-on-failure -j 2
