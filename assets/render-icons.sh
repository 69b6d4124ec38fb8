#!/usr/bin/env bash
# Renders the scalable main icon (dragmet.svg) to the hicolor theme's fixed sizes under icons/.
# Needs rsvg-convert (Debian: librsvg2-bin). The results are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p icons
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" dragmet.svg -o "icons/${size}.png"
done
