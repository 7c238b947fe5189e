#!/bin/sh
# Runs the example between the README's example markers and compares what
# it prints with the output shown there. The first line of the block is
# "$ command", run from the repository root with build/tarnelo-cli
# standing for the built binary.
set -eu
readme=$1
cli=$2
block=$(sed -n '/<!-- example -->/,/<!-- end example -->/p' "$readme" | sed '1d;$d' | sed '1d;$d')
command=$(printf '%s\n' "$block" | sed -n '1s/^\$ //p')
expected=$(printf '%s\n' "$block" | sed '1d')
[ -n "$command" ] || { echo "no example found in $readme" >&2; exit 1; }
cd "$(dirname "$readme")"
actual=$(eval "$(printf '%s' "$command" | sed "s#build/tarnelo-cli#'$cli'#")")
if [ "$actual" != "$expected" ]; then
  echo "README example differs:" >&2
  printf '%s\n' "$actual" > /tmp/readme-actual.$$
  printf '%s\n' "$expected" | diff - /tmp/readme-actual.$$ >&2 || true
  rm -f /tmp/readme-actual.$$
  exit 1
fi
