#!/usr/bin/env bash
# Draws the PNG sizes of the опись window's icon from its SVG (needs rsvg-convert, librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" io.github.dragmet.opis.svg -o "icons/$size.png"
done
