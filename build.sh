#!/usr/bin/env bash
# Quick start on Debian 12:
#   ./build.sh run    set up what is missing, build, and open the window on the example grammar
#   ./build.sh test   set up what is missing, build, and run the whole test suite
#   ./build.sh deb    set up what is missing, build, and make build/calvisto_VERSION_amd64.deb
set -euo pipefail
cd "$(dirname "$0")"

pacotes=(cmake make g++ git python3 libgtest-dev libgmock-dev libbenchmark-dev libboost-dev swi-prolog-nox
         qt6-base-dev qt6-svg-dev qt6-translations-l10n fonts-wine fonts-liberation libcli11-dev libmimalloc-dev
         clang clang-format libclang-rt-14-dev xvfb xauth
         dpkg-dev file lintian desktop-file-utils appstream man-db groff-base bash-completion
         librsvg2-bin)

prepara() {
    local faltam=() p
    for p in "${pacotes[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
    done
    [ ${#faltam[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${faltam[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${faltam[@]}"
}

constroi() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j "$(nproc)"
}

case "${1:-}" in
    run)
        prepara
        constroi
        # The window writes its outputs beside the grammar, so it opens a copy in out/.
        mkdir -p out
        [ -f out/menino.pl ] || cp examples/menino.pl out/menino.pl
        if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            echo "No display. Run the window under a virtual one: xvfb-run build/app/calvisto out/menino.pl" >&2
            echo "or reduce without a window: build/app/calvisto lfg out/menino.pl --dir out" >&2
            exit 1
        fi
        exec build/app/calvisto out/menino.pl
        ;;
    test)
        prepara
        tools/confere_formato.sh
        constroi
        ctest --test-dir build --output-on-failure -j "$(nproc)"
        # The same suite under AddressSanitizer and UBSan, then a minute of fuzzing.
        cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DCALVISTO_SANITIZADORES=ON \
            -DCALVISTO_BENCH=OFF >/dev/null
        cmake --build build-san -j "$(nproc)"
        ctest --test-dir build-san --output-on-failure -j "$(nproc)"
        tests/fuzz/roda.sh 60
        ;;
    deb)
        prepara
        constroi
        cmake --build build --target package
        ;;
    *)
        echo "usage: ./build.sh run|test|deb" >&2
        exit 2
        ;;
esac
