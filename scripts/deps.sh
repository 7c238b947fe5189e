#!/bin/sh
# Installs what building, running and testing tarnelo need on Debian 12,
# skipping what is already there. Uses sudo when not run as root.
set -eu
packages="cmake g++ make pkg-config
  libwxgtk3.2-dev wx3.2-i18n libgtk-3-dev libxtst-dev fonts-liberation2 fonts-dejavu-core
  libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  xvfb xauth imagemagick clang libclang-rt-14-dev time
  desktop-file-utils appstream python3 graphviz"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Instalando:$missing"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
