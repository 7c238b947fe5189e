#!/bin/sh
# Builds the libFuzzer targets in build-fuzz (configured with clang on first
# use) and fuzzes them for SECONDS in all, 60 by default: the targets share
# that time, FUZZ_JOBS of them (2 by default) at a time, each starting from
# a copy of its seed corpus fuzz/corpus/TARGET in a temporary folder. Each
# first replays the inputs of faults already fixed, fuzz/regressions/TARGET.
# Exits non-zero when any target fails; the input that shows the fault is
# kept in build-fuzz/crashes/TARGET/, the logs in build-fuzz/logs/.
#
#   fuzz/run.sh [SECONDS] [TARGET...] [LIBFUZZER_OPTION...]
#
# Targets (all by default): encode source decoder input_check code_file
# cli_input method_output handout code_check. Options that start with '-' go to libFuzzer. A
# long run of one target on two cores:
#   fuzz/run.sh 3600 decoder -jobs=2 -workers=2
# Replay a saved input:  build-fuzz/fuzz/fuzz_TARGET FILE
set -eu

all="encode source decoder input_check code_file cli_input method_output handout code_check"
seconds=60
case "${1:-}" in
  '' | -*) ;;
  *[!0-9]*) ;;
  *) seconds=$1; shift ;;
esac
targets=""
while [ $# -gt 0 ]; do
  case "$1" in
    -*) break ;;
    *) targets="$targets $1"; shift ;;
  esac
done
targets=${targets:-$all}
jobs=${FUZZ_JOBS:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

count=0
for t in $targets; do
  case " $all " in *" $t "*) ;; *) echo "fuzz/run.sh: no target «$t» (targets: $all)" >&2; exit 2 ;; esac
  count=$((count + 1))
done
# Each target's share of the time; never under 5 seconds.
each=$((seconds * jobs / count))
[ "$each" -ge 5 ] || each=5

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=${FUZZ_CXX:-clang++} cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNELO_FUZZ=ON -DTARNELO_GUI=OFF -DTARNELO_BENCH=OFF -DBUILD_TESTING=OFF
elif ! grep -q '^TARNELO_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DTARNELO_FUZZ=ON
fi
cores=$(nproc 2>/dev/null || echo 2)
[ "$cores" -le 4 ] || cores=4
# shellcheck disable=SC2086
cmake --build "$build" -j "$cores" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/logs"
# An allocation's stack is not kept: unwinding it at every malloc cost a
# third of the run. Replay a crash without this to see where its memory
# came from.
ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
export ASAN_OPTIONS

# The longest input each target takes: what its checks cost grows with it.
# The encode target makes its long texts itself, from short ones.
max_len() {
  case "$1" in
    encode | method_output | handout) echo 256 ;;
    decoder | input_check | code_check) echo 1024 ;;
    code_file) echo 4096 ;;
    *) echo 2048 ;;
  esac
}

# fuzz_one TARGET LIBFUZZER_OPTION...: the regressions, then the fuzzing.
fuzz_one() {
  t=$1
  shift
  binary="$build/fuzz/fuzz_$t"
  log="$build/logs/$t.log"
  mkdir -p "$build/crashes/$t" "$work/$t"
  cp -R "$root/fuzz/corpus/$t" "$work/$t/corpus"
  set --  "$@" -artifact_prefix="$build/crashes/$t/"
  if [ -d "$root/fuzz/regressions/$t" ] && [ -n "$(ls "$root/fuzz/regressions/$t")" ]; then
    if ! "$binary" "$@" "$root/fuzz/regressions/$t"/* >"$log" 2>&1; then
      echo "fuzz/run.sh: $t fails on a regression input; see $log" >&2
      return 1
    fi
  fi
  dict=""
  [ ! -f "$root/fuzz/$t.dict" ] || dict="-dict=$root/fuzz/$t.dict"
  # shellcheck disable=SC2086
  if ! (cd "$work/$t" && "$binary" -max_total_time="$each" -max_len="$(max_len "$t")" -print_final_stats=1 \
        $dict "$@" corpus) >>"$log" 2>&1; then
    echo "fuzz/run.sh: $t found a fault; see $log and the input in $build/crashes/$t/" >&2
    return 1
  fi
  echo "$t: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)"
}

status=0
running=0
pids=""
for t in $targets; do
  fuzz_one "$t" "$@" &
  pids="${pids:+$pids }$!"
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    # Wait for the oldest: the targets take about the same time.
    first=${pids%% *}
    wait "$first" || status=1
    pids=${pids#"$first"}
    pids=${pids# }
    running=$((running - 1))
  fi
done
for p in $pids; do
  wait "$p" || status=1
done
exit "$status"
