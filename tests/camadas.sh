#!/usr/bin/env bash
# The rooms of the house and the rooms each may include, the lower ones first. Every include of
# the tracked sources is held against this table: one from a room to a room not listed for it
# fails, and so does a table whose rooms are not in order (a room may include only rooms listed
# above it), which is what keeps calls between rooms from closing a loop.
#   usage: camadas.sh SOURCE_FOLDER
set -u
cd "${1:?usage: camadas.sh SOURCE_FOLDER}" || exit 2

# room: the rooms it may include (itself always)
tabela='
platform:
grammar: platform
lfg: platform grammar
gpsg: platform grammar
reduction: platform grammar lfg gpsg
prolog: platform
parse: platform grammar prolog
check: platform grammar gpsg parse prolog
views: platform grammar lfg gpsg reduction parse prolog
drawing: platform views
cli: platform grammar lfg gpsg reduction prolog parse check views
window: platform grammar lfg gpsg reduction prolog parse check views drawing
app: platform cli window drawing
'

declare -A permitidas ordem
n=0; falhas=0
while IFS=: read -r sala rest; do
  [ -z "$sala" ] && continue
  for outra in $rest; do
    if [ -z "${ordem[$outra]:-}" ]; then
      echo "table: $sala may include $outra, which is not listed above it"; falhas=$((falhas+1))
    fi
  done
  permitidas[$sala]=" $sala $rest "
  ordem[$sala]=$((n++))
done <<<"$tabela"

for sala in "${!permitidas[@]}"; do
  [ -d "$sala" ] || continue
  while IFS= read -r linha; do
    arquivo=${linha%%:*}; resto=${linha#*:}; resto=${resto#*:}
    alvo=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' <<<"$resto")
    [ -z "$alvo" ] && continue
    case ${permitidas[$sala]} in
      *" $alvo "*) ;;
      *) echo "$arquivo: $resto ($sala may not include $alvo)"; falhas=$((falhas+1)) ;;
    esac
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$sala" --include='*.h' --include='*.cpp')
done
# A folder of sources that the table does not know is a room nobody placed.
for pasta in */; do
  pasta=${pasta%/}
  case $pasta in tests|bench|tools|examples|build*|out|packaging|debian) continue ;; esac
  if compgen -G "$pasta/*.[ch]*" >/dev/null && [ -z "${permitidas[$pasta]:-}" ]; then
    echo "$pasta: a room of sources the table does not list"; falhas=$((falhas+1))
  fi
done
[ "$falhas" = 0 ] && echo "every include within the table"
[ "$falhas" = 0 ]
