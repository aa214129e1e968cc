#!/usr/bin/env bash
# The README's screenshot: the window on examples/menino.pl after "Reduzir em LFG" and "Exibir",
# taken from a virtual X server (Xvfb), so no display is needed.
#   tools/captura_janela.sh [PNG]     (default: tools/janela.png)
#   ESCALA=2 tools/captura_janela.sh tools/janela-escala2.png   (a screen scaled by QT_SCALE_FACTOR)
#   FRASE="o menino corre" tools/captura_janela.sh tools/frase.png   ("Testar frase", its three tabs)
#   BATERIA=1 tools/captura_janela.sh tools/bateria.png   ("Bateria" on examples/concordancia.*)
set -euo pipefail
cd "$(dirname "$0")/.."
destino="$(realpath -m "${1:-tools/janela.png}")"

[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target calvisto_captura -j "$(nproc)" >/dev/null

# The reduction writes beside the grammar, so it works on a copy outside the source tree.
pasta="$(mktemp -d)"
trap 'rm -rf "$pasta"' EXIT
cp examples/menino.pl examples/concordancia.pl examples/concordancia.bateria "$pasta/"
escala="${ESCALA:-1}"
gramatica="$pasta/menino.pl"
frase=()
largura=800
altura=600
if [ -n "${FRASE:-}" ]; then
    frase=("$FRASE")
    largura=1280
elif [ -n "${BATERIA:-}" ]; then
    gramatica="$pasta/concordancia.pl"
    frase=(--bateria "$pasta/concordancia.bateria")
    largura=1280
    altura=800
fi
QT_SCALE_FACTOR="$escala" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 $((largura * escala))x$((altura * escala))x24" \
    build/app/calvisto_captura "$gramatica" "$destino" "${frase[@]}"
echo "$destino"
