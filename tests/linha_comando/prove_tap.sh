#!/usr/bin/env bash
# Hands what `test --format tap` prints to prove, as a CI system would: prove must count every
# item as a test, the failing ones as failures by number, and pass a suite that passes whole.
#   usage: prove_tap.sh PATH/TO/calvisto CASE_FOLDER
set -u
exe=$(realpath "${1:?usage: prove_tap.sh PATH/TO/calvisto CASE_FOLDER}")
caso=$(realpath "${2:?usage: prove_tap.sh PATH/TO/calvisto CASE_FOLDER}")
command -v prove >/dev/null || { echo "prove is not installed"; exit 1; }
out=$(mktemp -d) || { echo "no temporary folder"; exit 1; }
trap 'rm -rf "$out"' EXIT
falhas=0

(cd "$caso" && "$exe" test gramatica.pl bateria --format tap) >"$out/falha.tap"
prove --exec cat "$out/falha.tap" >"$out/falha.prove" 2>&1
rc=$?
esperado_n=$(grep -c -E '^(ok|not ok) ' "$out/falha.tap")
falhas_n=$(grep -c -E '^not ok ' "$out/falha.tap")
if [ "$rc" = 0 ] || ! grep -q "Tests: $esperado_n Failed: $falhas_n)" "$out/falha.prove" ||
   [ "$falhas_n" = 0 ]; then
  echo "prove did not read the failing suite as $esperado_n tests, $falhas_n failed (status $rc):"
  cat "$out/falha.prove"; falhas=$((falhas+1))
fi

# The same grammar with the suite's passing items alone.
grep -E '^ok ' "$out/falha.tap" | sed -e 's/^ok [0-9]* - //' -e 's/\\#/#/g' >"$out/bateria"
(cd "$caso" && "$exe" test gramatica.pl "$out/bateria" --format tap) >"$out/passa.tap"
if ! prove --exec cat "$out/passa.tap" >"$out/passa.prove" 2>&1 ||
   ! grep -q "Result: PASS" "$out/passa.prove"; then
  echo "prove did not pass the passing suite:"; cat "$out/passa.tap" "$out/passa.prove"
  falhas=$((falhas+1))
fi
[ "$falhas" = 0 ] && echo "prove reads the TAP output"
