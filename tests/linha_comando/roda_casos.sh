#!/usr/bin/env bash
# Runs the program on every case folder (gramatica, respostas, modo, esperado/) and compares the
# files it writes, its transcript and its exit status byte for byte.
#   usage: roda_casos.sh PATH/TO/calvisto CASES_FOLDER
set -u
exe=${1:?usage: roda_casos.sh PATH/TO/calvisto CASES_FOLDER}
casos=${2:?usage: roda_casos.sh PATH/TO/calvisto CASES_FOLDER}
pass=0; fail=0
for c in "$casos"/*/; do
  c=${c%/}; name=$(basename "$c"); modo=$(cat "$c/modo")
  sub=$modo; extra=(); [ "$modo" = names ] && { sub=lfg; extra=(--names); }
  out=$(mktemp -d)
  "$exe" "$sub" "$c/gramatica" --dir "$out" --answers "$c/respostas" \
      --transcript "$out/transcricao" "${extra[@]}" >/dev/null 2>"$out/.stderr"
  echo $? >"$out/status"
  bad=""
  for f in Estruturas LFG GPSG transcricao status; do
    if [ -e "$c/esperado/$f" ] || [ -e "$out/$f" ]; then
      cmp -s "$c/esperado/$f" "$out/$f" || bad+=" $f"
    fi
  done
  if [ -z "$bad" ]; then pass=$((pass+1)); rm -rf "$out"
  else fail=$((fail+1)); echo "$name: differs in$bad (output kept in $out)"; fi
done
echo "$pass passed, $fail failed"
[ "$fail" = 0 ] && [ "$pass" -gt 0 ]
