#!/usr/bin/env bash
# Lossless PNG copies of the JPEG pictures that the forms carry, next to
# them in data/ as <name>.png (main-banner-bottom.jpg.png). The Qt front end
# draws a form's picture from its copy: PNG is built into Qt, JPEG needs a
# plugin and libjpeg, which the first window then never loads. The copies
# hold exactly the pixels Qt decodes from the JPEGs (app-test checks that),
# so run this again whenever one of those JPEGs changes.
set -euo pipefail
cd "$(dirname "$0")/../data"
convert=$(command -v convert)
for picture in main-banner-bottom.jpg player_banner.jpg; do
    "$convert" "$picture" -strip -define png:compression-level=9 "PNG24:$picture.png"
    identify "$picture.png"
done
