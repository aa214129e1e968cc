# What the help texts of a calvisto program say, for the checks of its manual page and of its
# completion: sourced, with PROGRAMA set to the program to ask.

# The commands, in the order of the usage text ("Uso: calvisto lfg ..." and the lines under it).
comandosDaAjuda() {
    "$PROGRAMA" --help | sed -n 's/^\(Uso:\)\{0,1\} *calvisto \([a-z][a-z-]*\)\( .*\)\{0,1\}$/\2/p'
}

# The long options a help text names: of COMMAND, or of the program itself without one.
opcoesDaAjuda() {
    "$PROGRAMA" "$@" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u
}

# The values of COMMAND's --format, as its help lists them after "--format FORMA": "a (padrão),
# b, c ou d", up to a ":" or to the end of the option's lines. Nothing when the command has no
# --format.
formasDaAjuda() {
    local ajuda
    ajuda=$("$PROGRAMA" "$1" --help)
    awk '
        function fim() { sub(/:.*/, "", texto); print texto; lendo = 0; exit }
        lendo && /^     *[^ -]/ { texto = texto " " $0; if (texto ~ /:/) fim(); next }
        lendo { fim() }
        /^ *--format [A-Z]+ / {
            lendo = 1; texto = $0; sub(/^ *--format [A-Z]+ */, "", texto)
            if (texto ~ /:/) fim()
        }
        END { if (lendo) fim() }' <<<"$ajuda" |
        sed 's/ *(padrão)//g; s/ ou /, /g' | tr ',' '\n' | sed 's/^ *//; s/ *$//; /^$/d'
}

# The exit statuses the help texts give ("Saída: 0 ...; 1 ...; 2 ...").
estadosDaAjuda() {
    local c
    { "$PROGRAMA" --help; for c in $(comandosDaAjuda); do "$PROGRAMA" "$c" --help; done; } |
        tr '\n' ' ' | grep -oE '(Saída: |; )[0-9]+' | grep -oE '[0-9]+' | sort -u
}
