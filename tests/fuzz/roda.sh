#!/usr/bin/env bash
# Builds the fuzz target (clang, libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ and runs it
# for SECONDS seconds (default 60). Further arguments go to libFuzzer as they are (-jobs=N ...).
# The corpus it grows stays in build-fuzz/corpus for the next run; whatever it finds is written
# to build-fuzz/achados/ and the script then fails.
set -euo pipefail
segundos=${1:-60}
[ $# -gt 0 ] && shift
raiz=$(cd "$(dirname "$0")/../.." && pwd)
pasta=$raiz/build-fuzz

# Asserts stay on (no NDEBUG): a broken invariant is a finding too.
CC=clang CXX=clang++ cmake -S "$raiz" -B "$pasta" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCALVISTO_FUZZ=ON \
    -DCALVISTO_JANELA=OFF -DCALVISTO_BENCH=OFF >/dev/null
cmake --build "$pasta" -j "$(nproc)" --target calvisto_fuzz

# The seeds: every grammar we ship or test with, the shared corpus, from the folder the build was
# configured with, and the target's own (a grammar, a NUL, the answers).
compartilhado=$(sed -n 's/^CALVISTO_COMPARTILHADO:PATH=//p' "$pasta/CMakeCache.txt")
sementes=$pasta/sementes
rm -rf "$sementes"
mkdir -p "$sementes" "$pasta/corpus" "$pasta/achados"
n=0
for f in "$raiz"/examples/* "$compartilhado"/corpus/*.pl "$raiz"/tests/fuzz/sementes/*; do
    [ -f "$f" ] && cp "$f" "$sementes/$((n += 1))"
done
if [ -d "$raiz/tests/casos" ]; then
    while IFS= read -r -d '' f; do
        cp "$f" "$sementes/$((n += 1))"
    done < <(find "$raiz/tests/casos" -type f -size -64k -print0)
fi

# The files each input writes go to memory when it can. An input that takes a list grammar past
# 40,000 words takes seconds under the sanitizers, more on a loaded machine: the bound on one
# input leaves it room and still catches a hang.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
"$pasta/tests/fuzz/calvisto_fuzz" -max_total_time="$segundos" -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$raiz/tests/fuzz/dcg.dict" -artifact_prefix="$pasta/achados/" \
    "$@" "$pasta/corpus" "$sementes"
