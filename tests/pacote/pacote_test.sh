#!/usr/bin/env bash
# The Debian package, made from the build tree as `cmake --build BUILD --target package` makes
# it, then checked as Debian checks one (lintian, desktop-file-validate, appstreamcli) and
# unpacked into a scratch root (dpkg -x), where the installed programs, manual pages, icons
# and completion are tried. Skipped (77) where a tool it needs is not installed.
#   tests/pacote/pacote_test.sh BUILD
set -uo pipefail
[ $# -eq 1 ] || { echo "uso: $0 BUILD" >&2; exit 2; }
construcao=$(realpath "$1")
fonte=$(dirname "$(realpath "$0")")/../..

for ferramenta in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli man \
    file; do
    if ! command -v "$ferramenta" >/dev/null; then
        echo "sem $ferramenta: pulado"
        exit 77
    fi
done

rascunho=$(mktemp -d)
trap 'rm -rf "$rascunho"' EXIT
falhas=0
falha() {
    echo "FALHA: $*" >&2
    falhas=$((falhas + 1))
}

cpack --config "$construcao/CPackConfig.cmake" -B "$rascunho/pacote" >"$rascunho/cpack.log" 2>&1 ||
    { cat "$rascunho/cpack.log" >&2; echo "FALHA: cpack" >&2; exit 1; }
pacotes=("$rascunho"/pacote/calvisto_*_amd64.deb)
[ ${#pacotes[@]} -eq 1 ] && [ -f "${pacotes[0]}" ] ||
    { echo "FALHA: nenhum calvisto_VERSAO_amd64.deb em $rascunho/pacote" >&2; exit 1; }
deb=${pacotes[0]}
versao=$(dpkg-deb -f "$deb" Version)
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

# No error and no warning; the tags of lower levels are explained in the README.
lintian --fail-on error,warning "$deb" 2>/dev/null || falha "lintian"

raiz=$rascunho/raiz
dpkg -x "$deb" "$raiz" || { echo "FALHA: dpkg -x" >&2; exit 1; }
entradas=("$raiz"/usr/share/applications/*.desktop)
cartoes=("$raiz"/usr/share/metainfo/*.metainfo.xml)
[ ${#entradas[@]} -eq 1 ] && [ -f "${entradas[0]}" ] || falha "uma entrada .desktop"
[ ${#cartoes[@]} -eq 1 ] && [ -f "${cartoes[0]}" ] || falha "um arquivo metainfo"
desktop-file-validate "${entradas[@]}" || falha "desktop-file-validate"
appstreamcli validate --no-net "${cartoes[@]}" || falha "appstreamcli validate"
# The card launches the entry installed, by its file's name.
grep -qF "<launchable type=\"desktop-id\">$(basename "${entradas[0]}")</launchable>" \
    "${cartoes[0]}" || falha "o metainfo não lança $(basename "${entradas[0]}")"

# The icon the entry names, at every size, each of its folder's size, and scalable.
icone=$(sed -n 's/^Icon=//p' "${entradas[0]}")
for lado in 16 32 48 64 128 256; do
    png=$raiz/usr/share/icons/hicolor/${lado}x${lado}/apps/$icone.png
    file "$png" | grep -q "PNG image data, $lado x $lado," || falha "$png: não é um PNG de $lado px"
done
svg=$raiz/usr/share/icons/hicolor/scalable/apps/$icone.svg
file "$svg" | grep -q "SVG" || falha "$svg: não é um SVG"

# The installed programs, from the scratch root: calvisto starts calvisto-janela beside it.
calvisto=$raiz/usr/bin/calvisto
for programa in "$calvisto" "$raiz/usr/bin/calvisto-janela"; do
    visto=$("$programa" --version)
    [ "$visto" = "Calvisto DCG-LFG-GPSG $versao" ] ||
        falha "$programa --version: \"$visto\", o pacote é $versao"
done
exemplos=$raiz/usr/share/calvisto/exemplos
cd "$rascunho" || exit 1
saida=$("$calvisto" parse "$exemplos/menino.pl" "o menino corre")
[ "$saida" = "frase: o menino corre
análises: 1
[s [sn(sing) [det(sing) o] [n(sing) menino]] [sv(sing) [v(sing) corre]]]" ] ||
    falha "calvisto parse menino.pl: $saida"
"$calvisto" test "$exemplos/concordancia.pl" "$exemplos/concordancia.bateria" >/dev/null
[ $? -eq 1 ] || falha "calvisto test concordancia.pl concordancia.bateria: a bateria tem uma falha"
mkdir "$rascunho/figuras"
figura=$(QT_QPA_PLATFORM=offscreen "$calvisto" parse "$exemplos/menino.pl" "o menino corre" \
    --format svg --out "$rascunho/figuras" 2>"$rascunho/figura.log" | grep "\.svg$")
[ "$figura" = "$rascunho/figuras/analise-1.svg" ] && grep -q "<svg" "$figura" ||
    falha "calvisto parse --format svg pelo calvisto-janela instalado: $figura $(cat "$rascunho/figura.log")"

# The manual pages render without a warning, and list what the installed help texts list.
for pagina in "$raiz"/usr/share/man/man1/calvisto.1.gz "$raiz"/usr/share/man/man1/calvisto-janela.1.gz; do
    avisos=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$pagina" 2>&1 >/dev/null)
    [ -f "$pagina" ] && [ -z "$avisos" ] || falha "man -l $pagina: ${avisos:-não instalada}"
done
zcat "$raiz/usr/share/man/man1/calvisto.1.gz" >"$rascunho/calvisto.1"
"$fonte/tools/confere_manual.sh" "$calvisto" "$rascunho/calvisto.1" || falha "calvisto(1)"

# The completion where bash-completion looks for it, for both programs.
completamentos=$raiz/usr/share/bash-completion/completions
cmp -s "$completamentos/calvisto" "$completamentos/calvisto-janela" ||
    falha "o completamento de calvisto-janela não é o de calvisto"
bash "$fonte/tests/pacote/completamento_test.sh" "$calvisto" "$completamentos/calvisto"
case $? in 0 | 77) ;; *) falha "o completamento instalado" ;; esac

[ $falhas -eq 0 ] || { echo "$falhas falhas no pacote $(basename "$deb")" >&2; exit 1; }
echo "pacote $(basename "$deb") conferido"
