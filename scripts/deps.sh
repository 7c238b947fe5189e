#!/bin/sh
# Installs, on Debian 12, the packages of the given sets that are missing:
#   build  what building and running the two programs need
#   test   what the tests, benchmarks, fuzzing and the package check add
# Says in one line what it installs; apt's and dpkg's output goes to
# build/logs/deps.log, whose last lines are shown when it fails.
# Uses sudo when not run as root.
set -eu
cd "$(dirname "$0")/.."

build="cmake g++ make pkg-config
  libwxgtk3.2-dev wx3.2-i18n libgtk-3-dev fonts-liberation2 fonts-dejavu-core
  libcli11-dev nlohmann-json3-dev libgmp-dev"
test="libgtest-dev libbenchmark-dev libxtst-dev clang libclang-rt-14-dev
  xvfb xauth x11-utils imagemagick librsvg2-bin time dbus-daemon at-spi2-core
  desktop-file-utils appstream lintian man-db bash-completion zsh
  dpkg-dev file python3 graphviz python3-distributed
  texlive-latex-base texlive-latex-recommended texlive-latex-extra texlive-pictures lmodern poppler-utils"

wanted=""
for set in "$@"; do
  case $set in
    build) wanted="$wanted $build" ;;
    test) wanted="$wanted $test" ;;
    *) echo "scripts/deps.sh: conjunto desconocido «$set» (build o test)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

log=build/logs/deps.log
mkdir -p build/logs
echo "Instalando con apt-get:$missing (registro: $log)"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
# shellcheck disable=SC2086
if ! { $sudo env DEBIAN_FRONTEND=noninteractive apt-get update &&
       $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
     } >"$log" 2>&1 </dev/null; then
  echo "scripts/deps.sh: apt-get ha fallado; últimas líneas de $log:" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
