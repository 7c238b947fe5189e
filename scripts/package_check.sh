#!/bin/sh
# Makes the Debian package from a built tree (build/ by default), checks it
# with lintian and, when run as root (as CI is, on a clean machine),
# installs it with dpkg and starts both programs from /usr/bin: tarnelo-cli
# --version, and the window in a virtual X display. A package that was not
# installed before is removed again afterwards.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}

rm -f "$build"/tarnelo_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/tarnelo_*.deb)
echo "Paquete: $deb"
lintian --fail-on error,warning --info --display-info "$deb"
echo "lintian: sin errores ni avisos"

if [ "$(id -u)" -ne 0 ]; then
  echo "Aviso: paquete construido y revisado, pero no instalado (dpkg -i necesita root)"
  exit 0
fi

installed_before=no
dpkg-query -W -f='${Status}' tarnelo 2>/dev/null | grep -q "ok installed" && installed_before=yes
dpkg -i "$deb"
cleanup() { [ "$installed_before" = yes ] || dpkg -r tarnelo >/dev/null; }
trap cleanup EXIT

version=$(/usr/bin/tarnelo-cli --version)
echo "$version"
case $version in "tarnelo-cli "*) ;; *) echo "tarnelo-cli --version: salida inesperada" >&2; exit 1 ;; esac

# The window counts as started when it is mapped on the display and its
# process is still running; the wait is bounded.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  shown() {
    for id in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \".* - tarnelo\".*/\1/p"); do
      xwininfo -id "$id" | grep -q "Map State: IsViewable" && return 0
    done
    return 1
  }
  /usr/bin/tarnelo & pid=$!
  tries=0
  until shown; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "la ventana de /usr/bin/tarnelo no aparece" >&2
      kill "$pid" 2>/dev/null
      exit 1
    fi
    sleep 0.1
  done
  kill "$pid"
  echo "/usr/bin/tarnelo: ventana abierta"'
