#!/bin/sh
# tarnelo-cli --all-orders against nine separate runs (orders 2 to 10, each
# writing its whole output to /dev/null, as a script comparing them would
# without the option) and against one plain run, on a generated prose text.
# Interleaved rounds; medians of the wall times. BUILD_DIR chooses the build
# directory (default: build), TEXT_BYTES the length (default: 2 000 000),
# ROUNDS the rounds (default: 7).
set -eu
text_bytes=${TEXT_BYTES:-2000000}
rounds=${ROUNDS:-7}
. "$(dirname "$0")/setup.sh"
prose "$text_bytes" "$tmp/prose.txt"
cli="$build/tarnelo-cli"

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }

: >"$tmp/all"; : >"$tmp/nine"; : >"$tmp/one"
i=0
while [ "$i" -lt "$rounds" ]; do
  t0=$(now); "$cli" --all-orders "$tmp/prose.txt" >/dev/null; t1=$(now)
  for n in 2 3 4 5 6 7 8 9 10; do "$cli" -n "$n" "$tmp/prose.txt" >/dev/null; done; t2=$(now)
  "$cli" "$tmp/prose.txt" >/dev/null; t3=$(now)
  ms "$t0" "$t1" >>"$tmp/all"; ms "$t1" "$t2" >>"$tmp/nine"; ms "$t2" "$t3" >>"$tmp/one"
  i=$((i + 1))
done
median() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
all=$(median "$tmp/all"); nine=$(median "$tmp/nine"); one=$(median "$tmp/one")
echo "text: $text_bytes characters; medians of $rounds interleaved rounds"
echo "--all-orders:              $all ms"
echo "nine runs (-n 2 ... -n 10): $nine ms"
echo "one plain run (-n 2):       $one ms"
