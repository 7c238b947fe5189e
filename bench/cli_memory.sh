#!/bin/sh
# Peak memory and wall time of tarnelo-cli on generated prose, to /dev/null.
# A regular file is read in two passes and never held: its budget is 64 MiB
# whatever its size, in every mode that takes the two passes (the code in
# text and byte mode, --json, --code, --tally). A pipe of the same text is
# held, for comparison: its budget is the text plus 16 MiB.
#   BUILD_DIR     build directory (default: build)
#   TEXT_BYTES    the prose's length in characters, or several separated by
#                 spaces (default: 100 MiB)
#   BASELINE_CLI  an older tarnelo-cli: its peak on the same runs beside
#   ULIMIT_KIB    also runs the code of the largest text under
#                 `ulimit -v ULIMIT_KIB` (an address space smaller than the
#                 file)
set -eu
sizes=${TEXT_BYTES:-104857600}
if [ ! -x /usr/bin/time ]; then
  echo "cli_memory.sh: needs GNU time (apt-get install time)" >&2
  exit 2
fi
. "$(dirname "$0")/setup.sh"
baseline=${BASELINE_CLI:-}
budget_kib=$((64 * 1024))

# peak RSS in KiB and wall time of: sh -c "$1"
measure() {
  status=ok
  # A run that fails (a baseline refusing a file past its limit) still gives its figures.
  /usr/bin/time -v -o "$tmp/time" sh -c "$1" >/dev/null 2>"$tmp/err" || status=failed
  rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$tmp/time")
  wall=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tmp/time")
}

row() {  # what, command with CLI for the binary, budget KiB
  measure "$(echo "$2" | sed "s|CLI|$build/tarnelo-cli|")"
  verdict=$([ "$rss" -le "$3" ] && echo "within" || echo "OVER")
  [ "$status" = ok ] || verdict="FAILED: $(head -c 100 "$tmp/err")"
  other=""
  if [ -n "$baseline" ]; then
    measure_rss=$rss measure_wall=$wall
    measure "$(echo "$2" | sed "s|CLI|$baseline|")"
    other="$((rss / 1024)) MiB, $wall s"
    [ "$status" = ok ] || other="$other, failed: $(head -c 100 "$tmp/err")"
    rss=$measure_rss wall=$measure_wall
  fi
  printf '%-34s %10s %10s %10s  %-7s %s\n' "$1" "$((rss / 1024))" "$(($3 / 1024))" "$wall" "$verdict" "$other"
}

for text_bytes in $sizes; do
  prose "$text_bytes" "$tmp/prose.txt"
  file_bytes=$(stat -c %s "$tmp/prose.txt")
  # The code alone, from the tally: a code of --json with its encoded text
  # would be read whole, and parsed, as the code file.
  "$build/tarnelo-cli" --tally "$tmp/prose.txt" >"$tmp/tally.txt"
  "$build/tarnelo-cli" --json --source "$tmp/tally.txt" >"$tmp/code.json"
  echo "text: $text_bytes characters, $file_bytes bytes of UTF-8; load $(cut -d' ' -f1 /proc/loadavg)"
  printf '%-34s %10s %10s %10s  %-7s %s\n' "run" "peak (MiB)" "budget" "wall (s)" "" \
    "${baseline:+BASELINE_CLI: peak, wall}"
  for option in "" "--json" "--bytes" "--bytes --json" "--tally"; do
    row "file ${option:-(text)}" "CLI $option $tmp/prose.txt" "$budget_kib"
  done
  row "file --code CODE" "CLI --code $tmp/code.json $tmp/prose.txt" "$budget_kib"
  row "file (text) | cat" "CLI $tmp/prose.txt | cat" "$budget_kib"
  row "pipe (text), the text held" "cat $tmp/prose.txt | CLI" "$((file_bytes / 1024 + 16 * 1024))"
  if [ -n "${ULIMIT_KIB:-}" ]; then
    row "file (text), ulimit -v $ULIMIT_KIB" "ulimit -v $ULIMIT_KIB; CLI $tmp/prose.txt" "$budget_kib"
    row "file --bytes, ulimit -v $ULIMIT_KIB" "ulimit -v $ULIMIT_KIB; CLI --bytes $tmp/prose.txt" "$budget_kib"
  fi
  rm -f "$tmp/prose.txt" "$tmp/code.json" "$tmp/tally.txt"
done
