#!/bin/sh
# Renders a manual page as man does and fails on any warning; with a
# program given, also checks that the page names each of its long options.
# Usage: man_page_test.sh PAGE [PROGRAM]
set -u
page=$1
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings" >&2
  exit 1
fi
[ $# -lt 2 ] && exit 0
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
# The program must answer --help at once, without a window or a display.
if ! help=$(DISPLAY= WAYLAND_DISPLAY= timeout 20 "$2" --help </dev/null); then
  echo "$2 --help ha fallado" >&2
  exit 1
fi
options=$(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u)
if [ -z "$options" ]; then
  echo "$2 --help no lista ninguna opción" >&2
  exit 1
fi
status=0
for option in $options; do
  if ! printf '%s\n' "$text" | grep -q -- "$option"; then
    echo "la página no nombra $option" >&2
    status=1
  fi
done
exit $status
