#!/bin/sh
# Builds the benchmarks in Release and runs them once, briefly (under a
# minute), printing the table and the ratios to memcpy. Extra arguments go
# to the benchmark binary, e.g. --benchmark_filter=Construction.
# BUILD_DIR chooses the build directory (default: build).
set -eu
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tarnelo_bench -j4 >/dev/null
# One core: the benchmarks are single-threaded, and a fixed core keeps the
# caches they measure to themselves.
pin=""
if command -v taskset >/dev/null 2>&1; then pin="taskset -c 1"; fi
exec $pin "$build/bench/tarnelo_bench" --benchmark_min_time=0.5 "$@"
