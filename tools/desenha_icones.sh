#!/usr/bin/env bash
# Renders the desktop icons from packaging/icones/calvisto.svg into
# packaging/icones/NxN/calvisto.png, which are committed. The 32 px one is not rendered: it is
# app/recursos/calvisto.png, the window's own pixel drawing of the same picture.
#   tools/desenha_icones.sh        (needs rsvg-convert, from librsvg2-bin)
set -euo pipefail
cd "$(dirname "$0")/../packaging/icones"
for lado in 16 48 64 128 256; do
    mkdir -p "${lado}x${lado}"
    rsvg-convert -w "$lado" -h "$lado" calvisto.svg -o "${lado}x${lado}/calvisto.png"
done
