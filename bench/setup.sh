# Sourced by the bench scripts. From the repository's root: the build
# directory $build (BUILD_DIR, default build), configured for Release when
# it is not yet, with tarnelo-cli and the prose generator built; a
# temporary folder $tmp, removed at exit; and `prose N FILE`, which writes
# N characters of generated prose to FILE.
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target tarnelo-cli tarnelo_prose_gen -j4 >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

prose() { "$build/bench/tarnelo_prose_gen" "$1" >"$2"; }
