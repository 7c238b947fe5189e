#!/bin/sh
# Sets up and runs tarnelo: the command-line encoder on a sample text.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build/tarnelo-cli samples/quijote.txt
