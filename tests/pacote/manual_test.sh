#!/usr/bin/env bash
# The manual pages against the help texts of the built programs (tools/confere_manual.sh), and
# that check itself on copies of calvisto(1) each missing one thing it must see missing.
#   tests/pacote/manual_test.sh PROGRAM QT_PROGRAM|- PACKAGING_FOLDER
set -uo pipefail
[ $# -eq 3 ] || { echo "uso: $0 PROGRAMA PROGRAMA_QT|- PASTA_PACKAGING" >&2; exit 2; }
programa=$1
programaQt=$2
pasta=$3
confere=$(dirname "$(realpath "$0")")/../../tools/confere_manual.sh
falhas=0

"$confere" "$programa" "$pasta/calvisto.1" || falhas=$((falhas + 1))
if [ "$programaQt" != - ]; then
    "$confere" --so-gerais "$programaQt" "$pasta/calvisto-janela.1" || falhas=$((falhas + 1))
fi

# Each edit takes away what the check must then name.
copia=$(mktemp)
trap 'rm -f "$copia"' EXIT
casos=(
    '/^\.SS check$/d|a seção (.SS) do comando check'
    '/^\.B \\-\\-names$/d|o item da opção --names do comando lfg'
    's/^\.BI \\-\\-max " K"/.BI \\-\\-maximo " K"/|o item da opção --max do comando parse'
    '/^\.B forest$/d|a forma forest de parse --format'
    's/^\.BR svg ", " png$/.B svg/|a forma png de parse --format'
    '/^\.B \\-\\-version$/d|o item da opção --version'
    '/^\.B 3$/d|o estado de saída 3'
)
for caso in "${casos[@]}"; do
    edicao=${caso%%|*}
    falta=${caso#*|}
    sed "$edicao" "$pasta/calvisto.1" >"$copia"
    if cmp -s "$copia" "$pasta/calvisto.1"; then
        echo "a edição $edicao não muda calvisto.1" >&2
        falhas=$((falhas + 1))
        continue
    fi
    relato=$("$confere" "$programa" "$copia" 2>&1)
    if [ $? -eq 0 ] || ! grep -qxF "$copia: falta $falta" <<<"$relato"; then
        printf 'sem "%s", a conferência disse:\n%s\n' "$falta" "$relato" >&2
        falhas=$((falhas + 1))
    fi
done
[ $falhas -eq 0 ]
