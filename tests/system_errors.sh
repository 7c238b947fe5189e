#!/bin/sh
# The system's errors as both programs tell them, in Spanish under LANG=C
# and under a Spanish locale alike. Usage: system_errors.sh CLI [TARNELO]
set -u
cli=$1
app=${2:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# expect LOCALE COMMAND EXPECTED: COMMAND's standard error must be EXPECTED.
expect() {
  got=$(cd "$dir" && env LANG="$1" LC_ALL="$1" LANGUAGE= sh -c "$2" 2>&1 >/dev/null)
  if [ "$got" != "$3" ]; then
    echo "FALLO ($1) $2"
    echo "  esperado: $3"
    echo "  obtenido: $got"
    failed=1
  fi
}

mkdir "$dir/carpeta" "$dir/cerrada"
chmod 000 "$dir/cerrada"
printf abracadabra > "$dir/t.txt"
for locale in C es_ES.UTF-8; do
  expect "$locale" "'$cli' nosuch" \
    "tarnelo-cli: no se puede abrir «nosuch»: el archivo o la carpeta no existe"
  expect "$locale" "'$cli' <&-" \
    "tarnelo-cli: no se puede leer la entrada estándar: el descriptor de archivo no es válido (¿está cerrado?)"
  expect "$locale" "'$cli' --help >/dev/full" \
    "tarnelo-cli: no se puede escribir la salida: no queda espacio en el disco"
  expect "$locale" "'$cli' t.txt >/dev/full" \
    "tarnelo-cli: no se puede escribir la salida: no queda espacio en el disco"
  expect "$locale" "'$cli' --code nosuch.json t.txt" \
    "tarnelo-cli: no se puede abrir «nosuch.json»: el archivo o la carpeta no existe"
  if [ "$(id -u)" != 0 ]; then
    expect "$locale" "'$cli' cerrada/x" "tarnelo-cli: no se puede abrir «cerrada/x»: no tiene permiso"
  fi
  if [ -n "$app" ]; then
    expect "$locale" "'$app' --help >/dev/full" "tarnelo: no se puede escribir la salida: no queda espacio en el disco"
    expect "$locale" "'$app' --version >/dev/full" "tarnelo: no se puede escribir la salida: no queda espacio en el disco"
  fi
done
chmod 700 "$dir/cerrada"
exit $failed
