#!/usr/bin/env bash
# Runs the program on every case folder (gramatica, respostas, modo, esperado/) and compares the
# files it writes, its transcript and its exit status byte for byte. A file that differs is
# reported with the offset (from 0) and the line (from 1) of its first differing byte, and that
# line of each side as sed's l command shows it (escapes visible, "$" at the line end).
#   usage: roda_casos.sh PATH/TO/calvisto CASES_FOLDER
set -u
exe=${1:?usage: roda_casos.sh PATH/TO/calvisto CASES_FOLDER}
casos=${2:?usage: roda_casos.sh PATH/TO/calvisto CASES_FOLDER}

# Prints where the expected file $1 and the written file $2, named $3, first differ.
relata_diferenca() {
  local esperado=$1 obtido=$2 nome=$3
  if [ ! -e "$esperado" ]; then echo "  $nome: written, but no expected file"; return; fi
  if [ ! -e "$obtido" ]; then echo "  $nome: expected, but not written"; return; fi
  local r offset
  r=$(LC_ALL=C cmp "$esperado" "$obtido" 2>&1)
  case $r in
    *" differ: byte "*) offset=${r##*byte }; offset=$(( ${offset%%,*} - 1 )) ;;
    # One is the start of the other: they differ just past the shorter one's end.
    *"EOF on "*" after byte "*) offset=${r##*after byte }; offset=${offset%%,*} ;;
    *" is empty"*) offset=0 ;;
    *) echo "  $nome: $r"; return ;;
  esac
  local linha
  linha=$(( $(head -c "$offset" "$esperado" | tr -cd '\n' | wc -c) + 1 ))
  echo "  $nome: first difference at byte $offset, line $linha"
  echo "    expected: $(LC_ALL=C sed -n "${linha}{l;q}" "$esperado")"
  echo "    obtained: $(LC_ALL=C sed -n "${linha}{l;q}" "$obtido")"
}

pass=0; fail=0
for c in "$casos"/*/; do
  c=${c%/}; name=$(basename "$c"); modo=$(cat "$c/modo")
  sub=$modo; extra=(); [ "$modo" = names ] && { sub=lfg; extra=(--names); }
  # Without its own folder a case would write into the current one (and its transcript at /).
  out=$(mktemp -d) || { echo "$name: no temporary folder" >&2; exit 1; }
  "$exe" "$sub" "$c/gramatica" --dir "$out" --answers "$c/respostas" \
      --transcript "$out/transcricao" "${extra[@]}" >/dev/null 2>"$out/.stderr"
  echo $? >"$out/status"
  relatorio=""
  for f in Estruturas LFG GPSG transcricao status; do
    if [ -e "$c/esperado/$f" ] || [ -e "$out/$f" ]; then
      cmp -s "$c/esperado/$f" "$out/$f" ||
        relatorio+=$(relata_diferenca "$c/esperado/$f" "$out/$f" "$f")$'\n'
    fi
  done
  if [ -z "$relatorio" ]; then pass=$((pass+1)); rm -rf "$out"
  else fail=$((fail+1)); echo "$name: differs (output kept in $out)"; printf '%s' "$relatorio"; fi
done
echo "$pass passed, $fail failed"
[ "$fail" = 0 ] && [ "$pass" -gt 0 ]
