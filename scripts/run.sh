#!/bin/sh
# Sets up, builds and starts tarnelo's window. Without a display it runs
# the command-line encoder on a sample text instead.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/tarnelo "$@"
fi
echo "No hay pantalla (DISPLAY): se ejecuta tarnelo-cli con samples/quijote.txt" >&2
exec build/tarnelo-cli samples/quijote.txt
