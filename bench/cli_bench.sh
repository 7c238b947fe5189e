#!/bin/sh
# Whole-process timings of tarnelo-cli, as ratios measured in one run: each
# round runs every pair of commands back to back, and the table gives the
# median of ROUNDS rounds (default 7), so a noisy moment on a shared machine
# hits both sides of a ratio alike.
#   BUILD_DIR     build directory (default: build)
#   TEXT_BYTES    characters of the big prose text (default: 100 MiB)
#   ROUNDS        rounds (default 7)
#   BASELINE_CLI  an older tarnelo-cli (one that takes --threads) to hold
#                 --threads 1 against (optional)
#   COMPARE_CLI   another build's tarnelo-cli (optional): every row's command
#                 is run with it too, in the same rounds, and a last column
#                 gives the median ratio of this build's time to its
#   OCTAVE=1      adds the 10 MB comparison with Octave's communications
#                 package (huffmandict + huffmanenco; slow, not run in CI):
#                 Octave's own time from reading the file to the encoded
#                 vector (tic/toc, without the interpreter's start-up and
#                 the package's loading), against tarnelo-cli --bytes, whole
#                 process, on the same bytes
set -eu
text_bytes=${TEXT_BYTES:-104857600}
rounds=${ROUNDS:-7}
. "$(dirname "$0")/setup.sh"
cli=$(realpath "$build/tarnelo-cli")
prose "$text_bytes" "$tmp/prose.txt"
prose 1000 "$tmp/small.txt"
"$cli" --bytes "$tmp/prose.txt" >"$tmp/bytes.out"
if [ "${OCTAVE:-0}" = 1 ]; then
  prose 10000000 "$tmp/ten.txt"
fi

echo "text: $text_bytes characters ($(stat -c %s "$tmp/prose.txt") bytes of UTF-8)," \
  "--bytes output $(stat -c %s "$tmp/bytes.out") bytes; $(nproc) cores; $rounds rounds"

TMP=$tmp CLI=$cli ROUNDS=$rounds BASELINE_CLI=${BASELINE_CLI:-} COMPARE_CLI=${COMPARE_CLI:-} OCTAVE=${OCTAVE:-0} python3 - <<'EOF'
import os, statistics, subprocess, time

tmp, cli, rounds = os.environ["TMP"], os.environ["CLI"], int(os.environ["ROUNDS"])
baseline = os.environ["BASELINE_CLI"]
compare = os.environ["COMPARE_CLI"]
prose, small, out = f"{tmp}/prose.txt", f"{tmp}/small.txt", f"{tmp}/bytes.out"
null = open(os.devnull, "wb")

octave_whole = []

def run(command, repeat=1, inner=False):
    """Seconds for one run (the mean of `repeat` runs); a list is exec'd, a
    string goes through sh -c. With `inner`, the seconds the command prints
    last, and its whole run is kept apart."""
    shell = isinstance(command, str)
    start = time.perf_counter()
    for _ in range(repeat):
        out = subprocess.run(command, shell=shell, stdout=subprocess.PIPE if inner else null, check=True).stdout
    whole = (time.perf_counter() - start) / repeat
    if not inner:
        return whole
    octave_whole.append(whole)
    return float(out.split()[-1])

# (what, goal, command, reference, how the pair is compared, repeat)
pairs = [
    ("--bytes 100 MiB to /dev/null, against cat of its output", "at most 1.0",
     [cli, "--bytes", prose], ["cat", out], "ratio", 1),
    ("the same on one thread (--threads 1), against cat", "(the single-thread limit)",
     [cli, "--threads", "1", "--bytes", prose], ["cat", out], "ratio", 1),
    ("text mode, against --bytes (both to /dev/null)", "at most 1.15",
     [cli, prose], [cli, "--bytes", prose], "ratio", 1),
    ("--bytes | cat >/dev/null, against cat output | cat >/dev/null", "at most 0.6",
     f"'{cli}' --bytes '{prose}' | cat >/dev/null", f"cat '{out}' | cat >/dev/null", "ratio", 1),
    ("1 KB text, whole process, against /bin/true", "within 1 ms",
     [cli, small], ["/bin/true"], "difference", 40),
]
if baseline:
    pairs.append(("--threads 1 text mode, against BASELINE_CLI --threads 1", "at most 1.0",
                  [cli, "--threads", "1", prose], [baseline, "--threads", "1", prose], "ratio", 1))
if os.environ["OCTAVE"] == "1":
    ten = f"{tmp}/ten.txt"
    # huffmanenco takes symbols as indices 1..N into the dictionary.
    # Timed from reading the file to the encoded vector: the tally that gives
    # huffmandict its probabilities is part of the work, as it is of
    # tarnelo-cli's run; the interpreter's start-up and pkg load are not.
    script = (
        f"pkg load communications; t0 = tic; f = fopen('{ten}'); t = fread(f, Inf, 'uint8')'; fclose(f);"
        "[s, ~, k] = unique(t); p = accumarray(k(:), 1)' / numel(t);"
        "d = huffmandict(1:numel(s), p); e = huffmanenco(k(:)', d);"
        "printf('%d digits %.6f\\n', numel(e), toc(t0));")
    pairs.append(("10 MB, Octave huffmandict + huffmanenco, against tarnelo-cli", "at least 1000",
                  ["octave-cli", "--no-gui", "-q", "--eval", script], [cli, "--bytes", ten],
                  "octave", 1))

with open("/proc/loadavg") as f:
    load_before = f.read().split()[0]
def with_compare(command):
    """The command with the other build's tarnelo-cli in place of this one's."""
    if isinstance(command, str):
        return command.replace(cli, compare)
    return [compare if word == cli else word for word in command]

times = [([], []) for _ in pairs]
other = [[] for _ in pairs]
for _ in range(rounds):
    for (what, goal, a, b, how, repeat), (ta, tb), to in zip(pairs, times, other):
        ta.append(run(a, repeat, inner=how == "octave"))
        tb.append(run(b, repeat))
        if compare and how != "octave" and cli in (a if isinstance(a, str) else " ".join(a)):
            to.append(run(with_compare(a), repeat))

def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]

print(f"load average before: {load_before}, after: {load()} (a figure taken while other work runs is not the program's)")
print(f"{'what':64} {'command':>10} {'reference':>10} {'measured':>11}   goal" +
      ("   this build / COMPARE_CLI" if compare else ""))
for (what, goal, a, b, how, repeat), (ta, tb), to in zip(pairs, times, other):
    ma, mb = statistics.median(ta), statistics.median(tb)
    if how == "ratio":
        measured = f"{statistics.median(x / y for x, y in zip(ta, tb)):.2f}x"
    elif how == "octave":
        measured = f"{statistics.median(x / y for x, y in zip(ta, tb)):.0f} times"
    else:
        measured = f"{statistics.median((x - y) * 1e3 for x, y in zip(ta, tb)):+.2f} ms"
    against = f"   {statistics.median(x / y for x, y in zip(ta, to)):.3f}x" if to else ""
    print(f"{what:64} {ma * 1e3:7.1f} ms {mb * 1e3:7.1f} ms {measured:>11}   {goal}{against}")
if octave_whole:
    print(f"Octave's whole process (start-up and pkg load too): {statistics.median(octave_whole):.2f} s")
EOF
