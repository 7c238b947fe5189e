#!/bin/bash
# The LaTeX of --table latex and --tree tikz compiled by pdflatex: each
# --standalone document as it is, and each fragment in a preamble of only
# the packages its comment names. A text with every special character of
# LaTeX and an ñ, a ternary source with a dummy row, and the empty text. Skipped (77)
# without pdflatex.
set -u
cli=$1
command -v pdflatex >/dev/null || { echo "sin pdflatex: se omite" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export TEXMFVAR="$work/texmf-var" TEXMFCONFIG="$work/texmf-config"
printf '%s' 'a_b&c%$#{}~^\ñ ñ' > especiales.txt
printf 'a 0.4\nb 0.3\nc 0.2\nd 0.1\n' > fuente.txt
: > vacio.txt

failures=0
compile() {
  local name=$1
  if ! pdflatex -interaction=nonstopmode -halt-on-error -no-shell-escape "$name.tex" >/dev/null 2>&1 ||
     [[ ! -s $name.pdf ]]; then
    echo "pdflatex no compila $name.tex:" >&2
    grep -A 4 '^!' "$name.log" >&2
    failures=$((failures + 1))
  fi
}

# The fragment with the packages its head names, and nothing else but
# Latin Modern (outline fonts: no bitmaps made on the way).
fragment() {
  local name=$1
  {
    echo '\documentclass{article}'
    sed -n 's/^%   \(\\usepackage.*\)$/\1/p' "$name.fragment"
    echo '\usepackage{lmodern}'
    echo '\begin{document}'
    cat "$name.fragment"
    echo '\end{document}'
  } > "$name.tex"
  compile "$name"
}

run() {
  local name=$1
  shift
  "$cli" "$@" --standalone > "$name-documento.tex" || { echo "tarnelo-cli $* ha fallado" >&2; exit 1; }
  compile "$name-documento"
  "$cli" "$@" > "$name-fragmento.fragment" || { echo "tarnelo-cli $* ha fallado" >&2; exit 1; }
  fragment "$name-fragmento"
}

run tabla-texto --table latex especiales.txt
run arbol-texto --tree tikz especiales.txt
run tabla-fuente --source fuente.txt -n 3 --table latex
run arbol-fuente --source fuente.txt -n 3 --tree tikz
# The empty text's code: a table without rows, no tree.
run tabla-vacia --table latex vacio.txt
run arbol-vacio --tree tikz vacio.txt

# The ñ reaches the PDF as itself.
if command -v pdftotext >/dev/null && ! pdftotext tabla-texto-documento.pdf - | grep -q 'ñ'; then
  echo "la ñ no está en tabla-texto-documento.pdf" >&2
  failures=$((failures + 1))
fi
[[ $failures -eq 0 ]]
