#!/bin/sh
# Runs the README's corpus-in-pieces commands on a small corpus and checks
# that the pieces' joined encoded texts are the whole text's, byte for byte,
# and that the code built from the merged tallies is the whole text's code.
# Usage: pieces_test.sh README.md TARNELO_CLI CORPUS_FILE...
set -eu
readme=$1
TARNELO_CLI=$2
export TARNELO_CLI
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "$@" > "$work/corpus.txt"

commands=$(sed -n '/<!-- pieces -->/,/<!-- end pieces -->/p' "$readme" | sed '1,2d;$d' | sed '$d' |
           sed 's#build/tarnelo-cli#"$TARNELO_CLI"#g')
[ -n "$commands" ] || { echo "no pieces example found in $readme" >&2; exit 1; }
cd "$work"
eval "$commands"

[ "$(ls piece.?? | wc -l)" -eq 4 ] || { echo "the corpus was not split in four" >&2; exit 1; }
# The code of the merged tallies is the code of the whole text, ties and
# all: the two JSON objects differ only in the encoded text.
"$TARNELO_CLI" --json corpus.txt > whole.json
sed 's/"encoded":"[^"]*"//' whole.json > whole.code
sed 's/"encoded":"[^"]*"//' code.json > merged.code
cmp whole.code merged.code
# And the joined pieces are the encoded text the plain encode writes.
sed 's/.*"encoded":"\([^"]*\)".*/\1/' whole.json | tr -d '\n' > whole.enc
cmp whole.enc corpus.enc
[ -s corpus.enc ]
