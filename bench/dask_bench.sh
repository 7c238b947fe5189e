#!/bin/sh
# tools/corpus_dask.py against one process, `tarnelo-cli --code` on the whole
# file with the same code, both writing a file, on generated prose: each
# round runs, in turn, the one process, the tool on its own local cluster
# (started and stopped in the run), and the tool on a cluster already
# running here (`dask scheduler` and `dask worker`, started once). The table
# gives their median wall times and the median of the rounds' ratios, with
# the load beside them; the outputs are compared once. BUILD_DIR chooses the
# build directory (default: build), TEXT_BYTES the characters (default:
# 200 MB), ROUNDS the rounds (default: 3), WORKERS the worker processes and
# pieces (default: 4). Needs python3-distributed.
set -eu
text_bytes=${TEXT_BYTES:-200000000}
rounds=${ROUNDS:-3}
workers=${WORKERS:-4}
. "$(dirname "$0")/setup.sh"
prose "$text_bytes" "$tmp/prose.txt"
"$build/tarnelo-cli" --tally "$tmp/prose.txt" > "$tmp/prose.tally"
"$build/tarnelo-cli" --source "$tmp/prose.tally" --json > "$tmp/code.json"
TMP=$tmp CLI=$(realpath "$build/tarnelo-cli") TOOL=$(realpath tools/corpus_dask.py) ROUNDS=$rounds WORKERS=$workers \
  /usr/bin/python3 - <<'EOF'
import json, os, statistics, subprocess, sys, time
tmp, cli, tool = os.environ["TMP"], os.environ["CLI"], os.environ["TOOL"]
rounds, workers = int(os.environ["ROUNDS"]), int(os.environ["WORKERS"])
prose = f"{tmp}/prose.txt"
load = lambda: " ".join(f"{x:.2f}" for x in os.getloadavg())

# The running cluster: a scheduler and WORKERS single-threaded workers.
log = open(f"{tmp}/cluster.log", "wb")
info = f"{tmp}/scheduler.json"
dask = [sys.executable, "-m", "dask"]
scheduler = subprocess.Popen([*dask, "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                              "--scheduler-file", info], cwd=tmp, stdout=log, stderr=log)
while not os.path.exists(info):
    time.sleep(0.1)
worker = subprocess.Popen([*dask, "worker", "--scheduler-file", info, "--nworkers", str(workers), "--nthreads", "1",
                           "--no-dashboard", "--local-directory", tmp], cwd=tmp, stdout=log, stderr=log)
import distributed
address = json.load(open(info))["address"]
with distributed.Client(address) as client:
    client.wait_for_workers(workers)

def one_process():
    with open(f"{tmp}/one.enc", "wb") as out:
        subprocess.run([cli, "--code", f"{tmp}/code.json", prose], stdout=out, check=True)

pieces = ["--pieces", str(workers), "--cli", cli]
runs = [("one process", one_process),
        ("dask, local cluster", lambda: subprocess.run(
            [tool, "--workers", str(workers), *pieces, "--code-out", f"{tmp}/local.json", prose, f"{tmp}/local.enc"],
            check=True)),
        ("dask, running cluster", lambda: subprocess.run(
            [tool, "--scheduler", address, *pieces, "--code-out", f"{tmp}/running.json", prose, f"{tmp}/running.enc"],
            check=True))]
try:
    print(f"{os.path.getsize(prose)} bytes of prose; {os.cpu_count()} cores; {workers} workers and pieces;"
          f" {rounds} rounds; load before {load()}")
    times = {name: [] for name, _ in runs}
    for _ in range(rounds):
        for name, run in runs:
            start = time.perf_counter()
            run()
            times[name].append(time.perf_counter() - start)
    for name in ("local", "running"):
        subprocess.run(["cmp", f"{tmp}/one.enc", f"{tmp}/{name}.enc"], check=True)
    median = {name: statistics.median(t) for name, t in times.items()}
    for name, _ in runs:
        print(f"  {name:22s} median {median[name]:6.2f} s  ({', '.join(f'{t:.2f}' for t in times[name])})")
    for name in ("dask, local cluster", "dask, running cluster"):
        ratios = [t / one for t, one in zip(times[name], times["one process"])]
        print(f"  {name} / one process: median of the rounds' ratios {statistics.median(ratios):.2f}")
    print(f"  outputs identical ({os.path.getsize(tmp + '/one.enc')} bytes); load after {load()}")
finally:
    worker.terminate()
    worker.wait()
    scheduler.terminate()
    scheduler.wait()
EOF
