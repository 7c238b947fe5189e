#!/bin/sh
# tarnelo-cli --decode as a whole process on 100 MiB of generated prose
# (order 2, --bytes), against --code encoding the same text: a file is
# decoded twice (a check, then the text), so that a fault writes nothing.
# Runs the three commands back to back, round after round (ROUNDS=5 by
# default), and prints each one's median time and the load average.
# BUILD_DIR chooses the build directory (default: build);
# BASELINE_CLI=path/to/an/older/tarnelo-cli times its --decode too.
set -eu
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
rounds=${ROUNDS:-5}
cli="$build/tarnelo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/tarnelo_prose_gen" 104857600 > "$work/prose.txt"
# The code from the tally: --json of the text would carry its whole encoded
# text, which reading the code file would then parse at every run.
"$cli" --bytes --tally "$work/prose.txt" > "$work/tally"
"$cli" --bytes --source "$work/tally" --json > "$work/code.json"
"$cli" --bytes --code "$work/code.json" "$work/prose.txt" > "$work/spaced.enc"
tr -d ' ' < "$work/spaced.enc" > "$work/bare.enc"

seconds() {
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/encode"
: > "$work/spaced"
: > "$work/bare"
: > "$work/old_spaced"
: > "$work/old_bare"
for _ in $(seq "$rounds"); do
  if [ -n "${BASELINE_CLI:-}" ]; then
    seconds "$BASELINE_CLI" --bytes --decode --code "$work/code.json" "$work/spaced.enc" >> "$work/old_spaced"
    seconds "$BASELINE_CLI" --bytes --decode --code "$work/code.json" "$work/bare.enc" >> "$work/old_bare"
  fi
  seconds "$cli" --bytes --threads 1 --code "$work/code.json" "$work/prose.txt" >> "$work/encode"
  seconds "$cli" --bytes --decode --code "$work/code.json" "$work/spaced.enc" >> "$work/spaced"
  seconds "$cli" --bytes --decode --code "$work/code.json" "$work/bare.enc" >> "$work/bare"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "--code, 100 MiB of text, one thread: $(median < "$work/encode") ms"
echo "--decode, spaced ($(wc -c < "$work/spaced.enc") bytes): $(median < "$work/spaced") ms"
echo "--decode, bare ($(wc -c < "$work/bare.enc") bytes): $(median < "$work/bare") ms"
if [ -n "${BASELINE_CLI:-}" ]; then
  echo "baseline --decode, spaced: $(median < "$work/old_spaced") ms, bare: $(median < "$work/old_bare") ms"
fi
