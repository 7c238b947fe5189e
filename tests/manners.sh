#!/bin/sh
# What both programs say of themselves, as a shell user expects it: help
# that fits a terminal of 80 columns, a version with its copyright line, and
# with --verbose what a report of a fault needs.
# Usage: manners.sh CLI [TARNELO]
set -u
failed=0
fail() { echo "FALLO: $*"; failed=1; }

for program in "$@"; do
  name=$(basename "$program")
  # Columns are characters: the texts are UTF-8.
  wide=$("$program" --help | while IFS= read -r line; do
    n=$(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m)
    [ "$n" -le 79 ] || echo "$n: $line"
  done)
  [ -z "$wide" ] || fail "$name --help pasa de 79 columnas:
$wide"
  version=$("$program" --version)
  [ "$(echo "$version" | sed -n 1p)" = "$name 1.0.0.1" ] || fail "$name --version, línea 1: $version"
  [ "$(echo "$version" | sed -n 2p)" = "Copyright (C) 2026 Los autores de tarnelo." ] ||
    fail "$name --version, línea 2: $version"
  verbose=$("$program" --version --verbose)
  for field in Compilación Compilador Procesador Sistema; do
    echo "$verbose" | grep -q "^$field: ." || fail "$name --version --verbose no dice «$field»: $verbose"
  done
  if [ "$name" = tarnelo ]; then
    echo "$verbose" | grep -q "^Interfaz: wxWidgets 3\.[0-9.]*, GTK 3\." || fail "tarnelo --version --verbose: $verbose"
  fi
done
exit $failed
