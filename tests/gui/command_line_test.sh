#!/bin/sh
# The window's command line, run as the desktop or a user runs it: what it
# says and its exit status when there is no display or the usage is wrong.
# Every case runs without a display, so none opens a window: wrong usage is
# answered before the toolkit starts, right usage reaches it and finds no
# display. Usage: command_line_test.sh TARNELO
set -u
tarnelo=$1
status=0
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

no_display="tarnelo: no se puede abrir la pantalla; ¿está definida DISPLAY (o WAYLAND_DISPLAY)?"
try_help="Pruebe «tarnelo --help» para más información."

# expect STATUS FIRST_LINE_OF_STDERR ARGUMENT...
expect() {
  want_status=$1 want_line=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$tarnelo" "$@" >"$out" 2>"$err" </dev/null
  got=$?
  line=$(head -n 1 "$err")
  if [ "$got" -ne "$want_status" ] || [ "$line" != "$want_line" ] || [ -s "$out" ]; then
    echo "tarnelo $*: estado $got (se esperaba $want_status), error «$line» (se esperaba «$want_line»)" >&2
    cat "$err" "$out" >&2
    status=1
  fi
  if [ "$want_status" -eq 2 ] && [ "$(sed -n 2p "$err")" != "$try_help" ]; then
    echo "tarnelo $*: falta «$try_help»" >&2
    status=1
  fi
  if grep -q 'Unable\|GTK+' "$err"; then
    echo "tarnelo $*: el mensaje del toolkit en inglés" >&2
    status=1
  fi
}

# Right usage, GTK's own options too: it gets as far as the display.
expect 1 "$no_display"
expect 1 "$no_display" nota.txt
expect 1 "$no_display" a.txt b.txt
expect 1 "$no_display" file:///tmp/no%20existe.txt
expect 1 "$no_display" --gtk-debug=misc --class Tarnelo --name=t nota.txt
expect 1 "$no_display" -- --bogus
expect 1 "$no_display" -- http://example.org/a.txt
# --display names the display, which is not there.
expect 1 "$no_display" --display :987
expect 1 "$no_display" --display=:987

# Wrong usage: status 2 before the toolkit starts.
expect 2 "tarnelo: opción desconocida: «--bogus»" --bogus
expect 2 "tarnelo: opción desconocida: «-x»" nota.txt -x
expect 2 "tarnelo: a la opción «--display» le falta su valor" --display
expect 2 "tarnelo: «http://example.org/a.txt» no es un archivo de este equipo: solo se abren archivos y direcciones file://" \
  http://example.org/a.txt
expect 2 "tarnelo: «file://otro/a.txt» es un archivo de otro equipo («otro»): solo se abren los de este" \
  file://otro/a.txt
expect 2 "tarnelo: la dirección «file:///a%zz» está mal formada: cada % va seguido de dos cifras hexadecimales que no sean 00" \
  file:///a%zz

# --help and --version still answer, before anything else.
for option in --help --version; do
  if ! env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$tarnelo" "$option" --bogus >"$out" 2>"$err" ||
     [ ! -s "$out" ] || [ -s "$err" ]; then
    echo "tarnelo $option --bogus no ha respondido" >&2
    status=1
  fi
done
exit $status
