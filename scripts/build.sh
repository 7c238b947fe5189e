#!/bin/sh
# Configures and builds the Release tree in build/, quietly: CMake's and the
# compiler's output go to build/logs/build.log, whose last lines are shown
# when the build fails. Extra arguments go to CMake's configure step.
set -eu
cd "$(dirname "$0")/.."
log=build/logs/build.log
mkdir -p build/logs
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" &&
       cmake --build build -j "$(nproc)"; } >"$log" 2>&1; then
  echo "scripts/build.sh: la compilación ha fallado; últimas líneas de $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
