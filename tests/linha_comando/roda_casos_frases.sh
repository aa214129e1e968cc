#!/usr/bin/env bash
# Runs the sentence commands on every case folder and compares what they print, byte for byte:
# argumentos holds the command's arguments, one a line (the grammar and the other files named
# relative to the case folder, where the command runs); entrada, when there, is its standard
# input; esperado is its standard output, erros its standard error (empty when absent), status
# its exit status.
#   usage: roda_casos_frases.sh PATH/TO/calvisto CASES_FOLDER
set -u
exe=${1:?usage: roda_casos_frases.sh PATH/TO/calvisto CASES_FOLDER}
casos=${2:?usage: roda_casos_frases.sh PATH/TO/calvisto CASES_FOLDER}
exe=$(realpath "$exe"); casos=$(realpath "$casos")

pass=0; fail=0
for c in "$casos"/*/; do
  c=${c%/}; name=$(basename "$c")
  out=$(mktemp -d) || { echo "$name: no temporary folder" >&2; exit 1; }
  mapfile -t args <"$c/argumentos"
  entrada=/dev/null; [ -e "$c/entrada" ] && entrada=$c/entrada
  (cd "$c" && "$exe" "${args[@]}" <"$entrada" >"$out/esperado" 2>"$out/erros")
  echo $? >"$out/status"
  [ -e "$c/erros" ] || : >"$out/erros.vazio"
  relatorio=""
  for f in esperado erros status; do
    ref=$c/$f; [ "$f" = erros ] && [ ! -e "$ref" ] && ref=$out/erros.vazio
    if ! cmp -s "$ref" "$out/$f"; then
      relatorio+="  $f: $(LC_ALL=C cmp "$ref" "$out/$f" 2>&1 | head -1)"$'\n'
      relatorio+=$(diff "$ref" "$out/$f" | head -6)$'\n'
    fi
  done
  if [ -z "$relatorio" ]; then pass=$((pass+1)); rm -rf "$out"
  else fail=$((fail+1)); echo "$name: differs (output kept in $out)"; printf '%s' "$relatorio"; fi
done
echo "$pass passed, $fail failed"
[ "$fail" = 0 ] && [ "$pass" -gt 0 ]
