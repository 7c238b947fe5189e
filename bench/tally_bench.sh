#!/bin/sh
# tarnelo-cli --tally against the whole encode of the same text (to
# /dev/null), in text mode and with --bytes, on generated prose: each round
# runs the four commands in turn, and the table gives their median wall
# times and the ratios, with the load beside them. BUILD_DIR chooses the
# build directory (default: build), TEXT_BYTES the characters (default:
# 100 MiB), ROUNDS the rounds (default: 9).
set -eu
text_bytes=${TEXT_BYTES:-104857600}
rounds=${ROUNDS:-9}
. "$(dirname "$0")/setup.sh"
prose "$text_bytes" "$tmp/prose.txt"
TMP=$tmp CLI=$(realpath "$build/tarnelo-cli") ROUNDS=$rounds python3 - <<'EOF'
import os, statistics, subprocess, time
tmp, cli, rounds = os.environ["TMP"], os.environ["CLI"], int(os.environ["ROUNDS"])
prose = f"{tmp}/prose.txt"
null = open(os.devnull, "wb")
runs = [("--tally", [cli, "--tally", prose]), ("encode", [cli, prose]),
        ("--tally --bytes", [cli, "--tally", "--bytes", prose]), ("encode --bytes", [cli, "--bytes", prose])]
load = lambda: " ".join(f"{x:.2f}" for x in os.getloadavg())
print(f"{os.path.getsize(prose)} bytes of prose; {os.cpu_count()} cores; {rounds} rounds; load before {load()}")
times = {name: [] for name, _ in runs}
for _ in range(rounds):
    for name, command in runs:
        start = time.perf_counter()
        subprocess.run(command, stdout=null, check=True)
        times[name].append(time.perf_counter() - start)
median = {name: statistics.median(t) * 1000 for name, t in times.items()}
for name, _ in runs:
    print(f"  {name:16s} median {median[name]:7.1f} ms")
print(f"  --tally / encode: text {median['--tally'] / median['encode']:.2f},"
      f" bytes {median['--tally --bytes'] / median['encode --bytes']:.2f}; load after {load()}")
EOF
