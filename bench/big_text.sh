#!/bin/sh
# tarnelo-cli on a text of more than 2^31 characters: the wall time and the
# peak resident memory of each run, and checks of what it wrote. The JSON
# is read as it streams by (its encoded text is gigabytes): the counts must
# sum to the text's length and the encoded text must be one space and one
# code word a character. Then the text's tally is added to itself through
# --source sixteen times, so that its counts pass 2^32; the code built from
# the tally encodes the text, and the decoder gives it back byte for byte;
# a bad byte at the text's end is named at its offset. BUILD_DIR chooses the build
# directory (default: build), CHARS the length (default: 2 300 000 000
# characters); the text goes to a temporary folder (TMPDIR), deleted at the
# end. It needs the text's size in free memory, and as much again on disk.
set -eu
chars=${CHARS:-2300000000}
. "$(dirname "$0")/setup.sh"
cli=$(realpath "$build/tarnelo-cli")
prose "$chars" "$tmp/big.txt"
bytes=$(stat -c %s "$tmp/big.txt")
echo "text: $chars characters, $bytes bytes of UTF-8; $(nproc) cores; load:$(uptime | sed 's/.*load average://')"

# Runs a command (through sh) and prints its wall time and peak memory.
measure() {
  what=$1
  shift
  /usr/bin/time -f "%e %M" -o "$tmp/time" sh -c "$*"
  read -r seconds kib <"$tmp/time"
  printf '%-44s %7s s  %6s MiB peak\n' "$what" "$seconds" $((kib / 1024))
}

cat >"$tmp/check.py" <<'EOF'
import json, sys
length = int(sys.argv[1])
f = sys.stdin.buffer
head = b""
mark = b'"encoded":"'
while mark not in head:
    more = f.read(1 << 16)
    if not more:
        sys.exit("no encoded text")
    head += more
at = head.index(mark)
symbols = json.loads(head[:at].rstrip(b",") + b"}")["symbols"]
rest, encoded, spaces = head[at + len(mark):], 0, 0
while True:
    quote = rest.find(b'"')
    if quote >= 0:
        encoded += quote
        spaces += rest.count(b" ", 0, quote)
        tail = rest[quote + 1:] + f.read()
        break
    encoded += len(rest)
    spaces += rest.count(b" ")
    rest = f.read(1 << 22)
json.loads(b"{" + tail.lstrip(b","))
counts = sum(s["count"] for s in symbols)
words = sum(s["count"] * (len(s["code"]) + 1) for s in symbols)
print(f"  {len(symbols)} symbols, counts sum {counts}, encoded {encoded} bytes, {spaces} spaces")
if counts != length or encoded != words or spaces != length:
    sys.exit(f"wrong: counts should sum {length}, encoded be {words} bytes with {length} spaces")
EOF

measure "text mode > /dev/null" "'$cli' '$tmp/big.txt' >/dev/null"
measure "--bytes > /dev/null" "'$cli' --bytes '$tmp/big.txt' >/dev/null"
measure "text mode from a pipe > /dev/null" "cat '$tmp/big.txt' | '$cli' >/dev/null"
measure "--json | check" "'$cli' --json '$tmp/big.txt' | python3 '$tmp/check.py' $chars >'$tmp/json_check'"
cat "$tmp/json_check"
measure "--bytes --json | check" "'$cli' --bytes --json '$tmp/big.txt' | python3 '$tmp/check.py' $bytes >'$tmp/json_check'"
cat "$tmp/json_check"
measure "--tally" "'$cli' --tally '$tmp/big.txt' >'$tmp/big.tally'"
sixteen=$(for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do printf " '%s'" "$tmp/big.tally"; done)
measure "--source of the tally 16 times" "'$cli' --json --source $sixteen >'$tmp/times16.json'"
python3 - "$tmp/big.tally" "$tmp/times16.json" "$chars" <<'EOF'
import json, sys
tally = {}
for line in open(sys.argv[1], encoding="utf-8"):
    symbol, count = line.rstrip("\n").rsplit(" ", 1)
    tally[symbol] = int(count)
added = json.load(open(sys.argv[2]))["symbols"]
total = sum(tally.values())
largest = max(s["count"] for s in added)
print(f"  tally: {len(tally)} symbols summing {total}; 16 times: the largest count {largest} (2^32 = {2**32})")
if total != int(sys.argv[3]) or len(added) != len(tally):
    sys.exit("wrong tally")
if sorted(s["count"] for s in added) != sorted(16 * c for c in tally.values()):
    sys.exit("wrong sums")
EOF
measure "--json --source of the tally (the code)" "'$cli' --json --source '$tmp/big.tally' >'$tmp/code.json'"
measure "--code | --decode | cmp" \
  "'$cli' --code '$tmp/code.json' '$tmp/big.txt' | '$cli' --decode --code '$tmp/code.json' | cmp - '$tmp/big.txt'"
printf '\377' >>"$tmp/big.txt"
if "$cli" "$tmp/big.txt" >/dev/null 2>"$tmp/err"; then
  echo "wrong: a bad byte at the end was taken" >&2
  exit 1
fi
echo "a bad byte at the end: $(cat "$tmp/err")"
