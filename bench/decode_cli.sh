#!/bin/sh
# tarnelo-cli --decode as a whole process on 100 MiB of generated prose
# (order 2, --bytes, to /dev/null), against --code encoding the same text
# on one thread.
# Runs the three commands back to back, round after round (ROUNDS=5 by
# default), and prints each one's median time and the load average.
# BUILD_DIR chooses the build directory (default: build);
# BASELINE_CLI=path/to/an/older/tarnelo-cli times its --decode too.
set -eu
rounds=${ROUNDS:-5}
. "$(dirname "$0")/setup.sh"
cli="$build/tarnelo-cli"

prose 104857600 "$tmp/prose.txt"
# The code from the tally: --json of the text would carry its whole encoded
# text, which reading the code file would then parse at every run.
"$cli" --bytes --tally "$tmp/prose.txt" > "$tmp/tally"
"$cli" --bytes --source "$tmp/tally" --json > "$tmp/code.json"
"$cli" --bytes --code "$tmp/code.json" "$tmp/prose.txt" > "$tmp/spaced.enc"
tr -d ' ' < "$tmp/spaced.enc" > "$tmp/bare.enc"

seconds() {
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$tmp/encode"
: > "$tmp/spaced"
: > "$tmp/bare"
: > "$tmp/old_spaced"
: > "$tmp/old_bare"
for _ in $(seq "$rounds"); do
  if [ -n "${BASELINE_CLI:-}" ]; then
    seconds "$BASELINE_CLI" --bytes --decode --code "$tmp/code.json" "$tmp/spaced.enc" >> "$tmp/old_spaced"
    seconds "$BASELINE_CLI" --bytes --decode --code "$tmp/code.json" "$tmp/bare.enc" >> "$tmp/old_bare"
  fi
  seconds "$cli" --bytes --threads 1 --code "$tmp/code.json" "$tmp/prose.txt" >> "$tmp/encode"
  seconds "$cli" --bytes --decode --code "$tmp/code.json" "$tmp/spaced.enc" >> "$tmp/spaced"
  seconds "$cli" --bytes --decode --code "$tmp/code.json" "$tmp/bare.enc" >> "$tmp/bare"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "--code, 100 MiB of text, one thread: $(median < "$tmp/encode") ms"
echo "--decode, spaced ($(wc -c < "$tmp/spaced.enc") bytes): $(median < "$tmp/spaced") ms"
echo "--decode, bare ($(wc -c < "$tmp/bare.enc") bytes): $(median < "$tmp/bare") ms"
if [ -n "${BASELINE_CLI:-}" ]; then
  echo "baseline --decode, spaced: $(median < "$tmp/old_spaced") ms, bare: $(median < "$tmp/old_bare") ms"
fi
