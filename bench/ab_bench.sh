#!/bin/sh
# One Google benchmark in two or more builds, interleaved: each round runs
# every binary once, in turn, and the table gives each one's median real
# time over the rounds and its ratio to the first, with the load beside it.
# For a before-and-after of a change on a shared, noisy machine.
#   bench/ab_bench.sh FILTER ROUNDS BINARY...
# e.g. bench/ab_bench.sh 'WholeRequest/MiB:100$' 9 /tmp/before/build/bench/tarnelo_bench build/bench/tarnelo_bench
set -eu
[ $# -ge 3 ] || { echo "usage: $0 FILTER ROUNDS BINARY..." >&2; exit 2; }
filter=$1
rounds=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "load before:$(uptime | sed 's/.*load average://')"
round=0
while [ "$round" -lt "$rounds" ]; do
  i=0
  for binary in "$@"; do
    "$binary" --benchmark_filter="$filter" --benchmark_out="$tmp/$i.$round.json" \
      --benchmark_out_format=json >/dev/null 2>&1
    i=$((i + 1))
  done
  round=$((round + 1))
done
echo "load after: $(uptime | sed 's/.*load average://')"
TMP=$tmp python3 - "$rounds" "$@" <<'EOF'
import glob, json, os, statistics, sys
rounds, binaries = int(sys.argv[1]), sys.argv[2:]
tmp = os.environ["TMP"]
times = {}  # (binary, name) -> real times in ms, one a round
for i, binary in enumerate(binaries):
    for r in range(rounds):
        for b in json.load(open(f"{tmp}/{i}.{r}.json"))["benchmarks"]:
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
            times.setdefault((i, b["name"]), []).append(b["real_time"] * scale)
names = sorted({name for _, name in times})
for name in names:
    print(name)
    first = statistics.median(times[(0, name)])
    for i, binary in enumerate(binaries):
        t = times[(i, name)]
        m = statistics.median(t)
        faster = sum(a < b for a, b in zip(t, times[(0, name)]))
        print(f"  {binary:50s} median {m:8.2f} ms  x{m / first:5.3f}  (min {min(t):.2f}, max {max(t):.2f};"
              f" faster than the first in {faster} of {len(t)} rounds)")
EOF
