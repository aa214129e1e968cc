#!/usr/bin/env bash
# The bash completion of calvisto against the program's own help texts (every command, each
# command's options, the values of --format) and, in a scratch folder, the files each argument
# is completed with. Skipped (77) where bash-completion is not installed.
#   tests/pacote/completamento_test.sh PROGRAM COMPLETION
set -uo pipefail
[ $# -eq 2 ] || { echo "uso: $0 PROGRAMA COMPLETAMENTO" >&2; exit 2; }
PROGRAMA=$(realpath "$1")
completamento=$(realpath "$2")
raiz=$(dirname "$(realpath "$0")")/../..
. "$raiz/tools/ajuda_calvisto.sh"

geral=/usr/share/bash-completion/bash_completion
if [ ! -r "$geral" ]; then
    echo "sem bash-completion ($geral): pulado"
    exit 77
fi
. "$geral"
. "$completamento"

# The completions bash offers for WORD... with the cursor at the end of the last one, one a line,
# sorted. "=" is a word of its own, as bash splits "--format=j".
completa() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE=""
    local p
    for p in "$@"; do
        if [[ $p == = || $COMP_LINE == *= || -z $COMP_LINE ]]; then COMP_LINE+=$p; else COMP_LINE+=" $p"; fi
    done
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local funcao
    funcao=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$funcao" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort -u
}

falhas=0
confere() {  # WHAT EXPECTED GOT
    if [ "$2" != "$3" ]; then
        printf '%s:\n  esperado: %s\n  obtido:   %s\n' "$1" "$(echo $2)" "$(echo $3)" >&2
        falhas=$((falhas + 1))
    fi
}

comandos=$(comandosDaAjuda | sort)
[ -n "$comandos" ] || { echo "$PROGRAMA --help: nenhum comando achado" >&2; exit 1; }
deComandos=$(for c in $comandos; do opcoesDaAjuda "$c"; done | sort -u)

cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT

for nome in calvisto calvisto-janela; do
    confere "$nome: os comandos" "$comandos" "$(completa "$nome" "")"
    confere "$nome --: as opções gerais" "$(comm -23 <(opcoesDaAjuda) <(echo "$deComandos"))" \
        "$(completa "$nome" --)"
done
for c in $comandos; do
    confere "calvisto ${c:0:2}: o comando" "$(grep "^${c:0:2}" <<<"$comandos")" \
        "$(completa calvisto "${c:0:2}")"
    confere "calvisto $c --: as opções" "$( (opcoesDaAjuda "$c"; echo --help) | sort -u)" \
        "$(completa calvisto "$c" g.pl --)"
    formas=$(formasDaAjuda "$c" | sort)
    if [ -n "$formas" ]; then
        confere "calvisto $c --format: as formas" "$formas" \
            "$(completa calvisto "$c" g.pl --format "")"
        confere "calvisto $c --format=j: as formas" "$(grep '^j' <<<"$formas")" \
            "$(completa calvisto "$c" g.pl --format = j)"
    fi
done

# The files: a grammar, one in capitals, a suite, another file and a folder.
mkdir pasta
touch g.pl OUTRA.PL b.bateria notas.txt
linhas() { printf '%s\n' "$@" | sed '/^$/d' | sort; }
casos=(
    # expected | words
    "g.pl OUTRA.PL pasta|calvisto lfg"
    "g.pl OUTRA.PL pasta|calvisto-janela check"
    "g.pl OUTRA.PL pasta|calvisto parse --max 3"
    "g.pl OUTRA.PL pasta|calvisto lfg --"
    "b.bateria pasta|calvisto test g.pl"
    "|calvisto check g.pl"
    "|calvisto parse g.pl"
    "|calvisto parse g.pl --start"
    "|calvisto generate g.pl --limit"
    "pasta|calvisto lfg g.pl --dir"
    "pasta|calvisto parse g.pl menino --format svg --out"
    "b.bateria g.pl notas.txt OUTRA.PL pasta|calvisto gpsg g.pl --answers"
    "b.bateria g.pl notas.txt OUTRA.PL pasta|calvisto parse g.pl --sentences"
    "b.bateria g.pl notas.txt OUTRA.PL pasta|calvisto lfg g.pl --transcript"
)
for caso in "${casos[@]}"; do
    IFS='|' read -r esperado palavras <<<"$caso"
    read -ra p <<<"$palavras"
    confere "${palavras} _" "$(linhas $esperado)" "$(completa "${p[@]}" "")"
done
confere "calvisto _: comandos e gramáticas" "$(linhas $comandos g.pl OUTRA.PL pasta)" \
    "$(completa calvisto "")"

if [ $falhas -gt 0 ]; then
    echo "$falhas completamentos errados" >&2
    exit 1
fi
echo "completamento de calvisto conforme a ajuda"
