#!/usr/bin/env bash
# Fails when a command, an option, a --format value or an exit status of the help texts of
# PROGRAM is not documented in the manual page PAGE: each command has its subsection (.SS),
# each of its options an item (.TP) there, each value of its --format an item of the list
# (.RS ... .RE) under that option's item, and each exit status an item of "ESTADO DE SAÍDA". With --so-gerais, only the options of
# the program itself (--help, --version) are looked for, as items anywhere in the page.
#   tools/confere_manual.sh [--so-gerais] PROGRAM PAGE
set -euo pipefail
soGerais=0
if [ "${1:-}" = --so-gerais ]; then soGerais=1; shift; fi
[ $# -eq 2 ] || { echo "uso: $0 [--so-gerais] PROGRAMA PAGINA" >&2; exit 2; }
PROGRAMA=$1
pagina=$2
. "$(dirname "$0")/ajuda_calvisto.sh"

# The page's source as plain text lines: no comments, fonts, "\-" or "\&", quotes as typed.
fonte=$(sed -e '/^\.\\"/d' -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\(dq/"/g' \
    "$pagina")

# The lines of the part of the page headed by .SS NAME (or .SH NAME), up to the next heading.
parte() {
    awk -v macro="$1" -v nome="$2" '
        /^\.S[HS] / { dentro = ($0 == macro " " nome || $0 == macro " \"" nome "\"") ; next }
        dentro' <<<"$fonte"
}

# The lines of the items (.TP) of some text whose tag, set by a font macro (.B, .BI, .BR ...),
# names OPTION, with the lines under
# them up to the item's end (the next .TP, .PP or heading outside a nested .RS ... .RE).
item() {
    awk -v opcao="$1" '
        function nomeia(linha,   n, i, p) {
            n = split(linha, p, /[ ,"\[\]]+/)
            for (i = 1; i <= n; i++) if (p[i] == opcao) return 1
            return 0
        }
        dentro && nivel == 0 && /^\.(TP|PP|LP|P|SS|SH)( |$)/ { dentro = 0 }
        aposTP { aposTP = 0; if ($0 ~ /^\.(B|BI|BR|I|IR|IB) / && nomeia($0)) { dentro = 1; nivel = 0; print; next } }
        /^\.TP( |$)/ && !dentro { aposTP = 1; next }
        dentro { if ($0 ~ /^\.RS/) nivel++; if ($0 ~ /^\.RE/) nivel--; print }'
}

faltas=0
falta() {
    echo "$pagina: falta $*" >&2
    faltas=$((faltas + 1))
}

comandos=$(comandosDaAjuda)
[ -n "$comandos" ] || { echo "$PROGRAMA --help: nenhum comando achado" >&2; exit 1; }

# The program's own options: those of its help that no command's help names.
deComandos=$(for c in $comandos; do opcoesDaAjuda "$c"; done | sort -u)
gerais=$(comm -23 <(opcoesDaAjuda) <(echo "$deComandos"))
for o in $gerais; do
    [ -n "$(item "$o" <<<"$fonte")" ] || falta "o item da opção $o"
done

if [ $soGerais -eq 0 ]; then
    for c in $comandos; do
        secao=$(parte .SS "$c")
        if [ -z "$secao" ]; then
            falta "a seção (.SS) do comando $c"
            continue
        fi
        for o in $(opcoesDaAjuda "$c"); do
            [ -n "$(item "$o" <<<"$secao")" ] || falta "o item da opção $o do comando $c"
        done
        formas=$(formasDaAjuda "$c")
        [ -z "$formas" ] && continue
        lista=$(item --format <<<"$secao")
        for f in $formas; do
            [ -n "$(item "$f" <<<"$lista")" ] || falta "a forma $f de $c --format"
        done
    done
    estados=$(parte .SH "ESTADO DE SAÍDA")
    for e in $(estadosDaAjuda); do
        [ -n "$(item "$e" <<<"$estados")" ] || falta "o estado de saída $e"
    done
fi

if [ $faltas -gt 0 ]; then
    echo "$pagina: $faltas itens da ajuda de $PROGRAMA faltam" >&2
    exit 1
fi
