#!/bin/sh
# Builds the libFuzzer target in build-fuzz (configured with clang on first
# use) and fuzzes for the given number of seconds, 60 by default, starting
# from a copy of fuzz/corpus in a temporary folder. Exits non-zero when the
# fuzzer finds a fault; the input that shows it is kept in build-fuzz/crashes.
#
# Extra arguments go to libFuzzer. A long run on two cores:
#   fuzz/run.sh 3600 -jobs=2 -workers=2
# (each job runs for the given time; their logs go to build-fuzz/logs).
# Replay a saved input:  build-fuzz/fuzz/tarnelo_fuzz fuzz/regressions/FILE
set -eu

seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

if [ ! -f "$build/CMakeCache.txt" ]; then
  CXX=${FUZZ_CXX:-clang++} cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNELO_FUZZ=ON -DTARNELO_GUI=OFF -DTARNELO_BENCH=OFF -DBUILD_TESTING=OFF
elif ! grep -q '^TARNELO_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DTARNELO_FUZZ=ON
fi
cmake --build "$build" --target tarnelo_fuzz -j 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/fuzz/corpus" "$work/corpus"
mkdir -p "$build/crashes" "$build/logs"

cd "$build/logs"
status=0
"$build/fuzz/tarnelo_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$root/fuzz/tarnelo.dict" -artifact_prefix="$build/crashes/" "$@" "$work/corpus" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz/run.sh: the fuzzer stopped with status $status; inputs in $build/crashes" >&2
fi
exit "$status"
