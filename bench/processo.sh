#!/usr/bin/env bash
# The whole process of the command line on the 200-rule grammar, start to exit, beside a bare
# process start (/bin/true) and the same run through the Qt program, which loads Qt.
#   bench/processo.sh [BUILD [VEZES [CALVISTO]]]   (CALVISTO: another build of calvisto to compare)
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build}
vezes=${2:-300}
cmake --build "$build" -j 6 --target calvisto calvisto_processo calvisto_gramaticas_bench >/dev/null
gramatica=$build/bench/gramaticas/tabelas.pl
pasta=$(mktemp -d)
trap 'rm -rf "$pasta"' EXIT
mede() {
    printf '%-34s ' "$1"
    shift
    "$build/bench/calvisto_processo" "$vezes" "$@"
}
mede "/bin/true" /bin/true
for programa in "$build/app/calvisto" "$build/app/calvisto-janela" ${3:+"$3"}; do
    [ -x "$programa" ] || continue
    for reducao in lfg gpsg; do
        mede "${programa#"$raiz"/} $reducao" "$programa" "$reducao" "$gramatica" --dir "$pasta"
    done
done
