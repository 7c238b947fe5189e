#!/bin/sh
# Sets up, builds and runs every test: the suite (GUI tests in a virtual X
# display), the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, a minute of fuzzing, and the Debian package
# (built, checked by lintian, installed and started when run as root).
# Each stage writes its output to build/logs/STAGE.log and prints one line;
# a failing stage shows the end of its log, and the last line sums up.
set -eu
cd "$(dirname "$0")/.."
scripts/deps.sh build test
jobs=$(nproc)
logs=build/logs
mkdir -p "$logs"
xvfb="xvfb-run -a -s \"-screen 0 1600x1200x24\""
summary=""
failed=0

elapsed() {
  s=$1
  if [ "$s" -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

# stage NAME LOG COMMAND: runs COMMAND (a shell text) with its output in LOG.
stage() {
  name=$1 log=$2 command=$3
  echo "$name: en marcha (registro: $log)"
  start=$(date +%s)
  if sh -c "$command" >"$log" 2>&1 </dev/null; then
    result="sin fallos"
  else
    result="con fallos"
    failed=1
    echo "$name: con fallos; últimas líneas de $log:" >&2
    tail -n 30 "$log" >&2
  fi
  grep '^Aviso: ' "$log" || true
  took=$(elapsed $(($(date +%s) - start)))
  echo "$name: $result ($took)"
  summary="$summary${summary:+; }$name $result ($took)"
}

stage "suite" "$logs/suite.log" "
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARNELO_TESTS=ON -DTARNELO_WERROR=ON &&
  cmake --build build -j $jobs &&
  $xvfb ctest --test-dir build --output-on-failure -j $jobs"

stage "suite con sanitizadores" "$logs/sanitizer.log" "
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARNELO_SANITIZE=ON -DTARNELO_BENCH=OFF -DTARNELO_TESTS=ON -DTARNELO_WERROR=ON &&
  cmake --build build-asan -j $jobs &&
  $xvfb ctest --test-dir build-asan --output-on-failure -j $jobs"

stage "fuzzing" "$logs/fuzz.log" "fuzz/run.sh 60"

stage "paquete" "$logs/package.log" "scripts/package_check.sh build"

echo "Resultado: $summary"
exit "$failed"
