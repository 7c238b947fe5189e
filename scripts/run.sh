#!/bin/sh
# Sets up, builds and starts tarnelo's window. Without a display it runs
# the command-line encoder on a sample text instead. Only the packages that
# the programs need are installed; a first build leaves the tests out, which
# need more (scripts/test.sh installs it and builds them).
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh build
echo "Compilando en build/ (registro: build/logs/build.log)"
if [ -f build/CMakeCache.txt ]; then
  scripts/build.sh
else
  scripts/build.sh -DTARNELO_TESTS=OFF
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/tarnelo "$@"
fi
echo "No hay pantalla (DISPLAY): se ejecuta tarnelo-cli con samples/quijote.txt" >&2
exec build/tarnelo-cli samples/quijote.txt
