# bash completion of calvisto and calvisto-janela: the commands, each command's options, the
# values of --format and the files each argument takes (grammars *.pl, suites *.bateria).

_calvisto_opcoes() {
    case $1 in
        lfg) echo "--dir --answers --transcript --names --help" ;;
        gpsg) echo "--dir --answers --transcript --help" ;;
        parse) echo "--sentences --start --max --format --out --answers --help" ;;
        test) echo "--start --format --help" ;;
        check) echo "--start --help" ;;
        generate) echo "--start --length --max-length --limit --help" ;;
        *) echo "--help --version" ;;
    esac
}

_calvisto_formas() {
    case $1 in
        parse) echo "brackets tree lfg gpsg forest json json-plano svg png" ;;
        test) echo "text tap json" ;;
    esac
}

_calvisto() {
    local cur prev words cword split
    _init_completion -s || return

    local comandos="lfg gpsg parse test check generate"
    # The options whose value is the next word.
    local comValor="--dir --answers --transcript --sentences --start --max --format --out
                    --length --max-length --limit"
    local comando="" argumentos=0 fimOpcoes="" i
    for ((i = 1; i < cword; i++)); do
        if [[ -z $fimOpcoes && ${words[i]} == -* ]]; then
            [[ ${words[i]} == -- ]] && fimOpcoes=1
            [[ ${words[i]} != *=* && " ${comValor//$'\n'/ } " == *" ${words[i]} "* ]] && ((i++))
        elif [[ -z $comando && $argumentos -eq 0 && " $comandos " == *" ${words[i]} "* ]]; then
            comando=${words[i]}
        else
            ((argumentos++))
        fi
    done

    if [[ -z $fimOpcoes ]]; then
        case $prev in
            --dir | --out)
                _filedir -d
                return
                ;;
            --answers | --transcript | --sentences)
                _filedir
                return
                ;;
            --format)
                COMPREPLY=($(compgen -W "$(_calvisto_formas "$comando")" -- "$cur"))
                return
                ;;
            --start | --max | --length | --max-length | --limit)
                return
                ;;
        esac
        $split && return

        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$(_calvisto_opcoes "$comando")" -- "$cur"))
            return
        fi
    fi

    # The words that are not options: a command or the window's grammar first, then each
    # command's files.
    if [[ -z $comando ]]; then
        if [[ $argumentos -eq 0 ]]; then
            COMPREPLY=($(compgen -W "$comandos" -- "$cur"))
            _filedir pl
        fi
        return
    fi
    case $comando:$argumentos in
        *:0) _filedir pl ;;
        test:1) _filedir bateria ;;
    esac
}
complete -F _calvisto calvisto calvisto-janela
