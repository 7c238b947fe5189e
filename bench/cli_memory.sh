#!/bin/sh
# Peak memory and wall time of tarnelo-cli on a generated 100 MiB prose text,
# with its default output and with --json, both to /dev/null. The budget is
# the file's size plus 16 MiB: the text held once, and the rest small.
# BUILD_DIR chooses the build directory (default: build); TEXT_BYTES the
# text's length in characters (default: 100 MiB).
set -eu
text_bytes=${TEXT_BYTES:-104857600}
if [ ! -x /usr/bin/time ]; then
  echo "cli_memory.sh: needs GNU time (apt-get install time)" >&2
  exit 2
fi
. "$(dirname "$0")/setup.sh"
prose "$text_bytes" "$tmp/prose.txt"
file_bytes=$(stat -c %s "$tmp/prose.txt")
budget_kib=$((file_bytes / 1024 + 16 * 1024))
echo "text: $text_bytes characters, $file_bytes bytes of UTF-8"
printf '%-22s %14s %14s %12s\n' "run" "peak RSS (MiB)" "budget (MiB)" "wall (s)"
for option in "" "--json"; do
  /usr/bin/time -v -o "$tmp/time" "$build/tarnelo-cli" $option "$tmp/prose.txt" >/dev/null
  rss_kib=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$tmp/time")
  wall=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$tmp/time")
  verdict=$([ "$rss_kib" -le "$budget_kib" ] && echo "within" || echo "OVER")
  printf '%-22s %14s %14s %12s  %s\n' "tarnelo-cli ${option:-(text)}" \
    "$((rss_kib / 1024))" "$((budget_kib / 1024))" "$wall" "$verdict"
done
