#!/bin/bash
# Drives tarnelo-cli's bash completion as bash does on Tab (the completion
# function fills COMPREPLY through compgen) and checks what it offers:
# options, orders after -n and --order, file names; and that it offers
# exactly the long options that the program's help lists.
# Usage: completion_test.sh BASH_COMPLETION COMPLETION_FILE TARNELO_CLI
set -u
# shellcheck source=/dev/null
source "$1" || exit 1
# shellcheck source=/dev/null
source "$2" || exit 1
cli=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
failures=0

# complete_line LINE: the offers for the last word of LINE.
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -r -a COMP_WORDS <<<"$COMP_LINE"
  [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _tarnelo_cli tarnelo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local got
  got=$(complete_line "$1")
  if [[ $got != "$2" ]]; then
    echo "«$1»: se esperaba «$2», se obtuvo «$got»" >&2
    failures=$((failures + 1))
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/textos"
touch "$work/textos/quijote.txt" "$work/textos/quinta.txt" "$work/otro.md" "$work/code.json"
cd "$work" || exit 1

[[ $(complete -p tarnelo-cli) == *"-F _tarnelo_cli"* ]] || { echo "no completion registered" >&2; exit 1; }
expect "tarnelo-cli --js" "--json"
expect "tarnelo-cli --b" "--bytes"
expect "tarnelo-cli --th" "--threads"
expect "tarnelo-cli --de" "--decode"
expect "tarnelo-cli --mi" "--min-variance"
expect "tarnelo-cli --tree " "dot svg tikz"
expect "tarnelo-cli --table " "csv latex markdown text tsv"
expect "tarnelo-cli --ex" "--extension"
expect "tarnelo-cli --extension " "1 2 3 4 5 6 7 8"
expect "tarnelo-cli --code ot" ""
expect "tarnelo-cli --code co" "code.json"
expect "tarnelo-cli --ver" "--verbose --version"
expect "tarnelo-cli -n " "10 2 3 4 5 6 7 8 9"
expect "tarnelo-cli --order 1" "10"
expect "tarnelo-cli --order=" "10 2 3 4 5 6 7 8 9"
expect "tarnelo-cli --json textos/qui" "textos/quijote.txt textos/quinta.txt"
expect "tarnelo-cli -n 3 ot" "otro.md"

# Every long option of the help is offered, and nothing else.
help_options=$(timeout 20 "$cli" --help </dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ')
offered=$(complete_line "tarnelo-cli --" | tr ' ' '\n' | sort -u | tr '\n' ' ')
if [[ $help_options != "$offered" ]]; then
  echo "la ayuda lista «$help_options» y el completado ofrece «$offered»" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
