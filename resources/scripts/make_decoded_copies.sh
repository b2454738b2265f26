#!/usr/bin/env bash
# Decoded copies of the JPEG pictures that the forms carry, next to them in
# data/ as <name>.ppm (main-banner-bottom.jpg.ppm): plain RGB pixels behind a
# short PPM header. The Qt front end draws a form's picture from its copy:
# PPM is built into Qt and costs a copy to read, where JPEG needs a plugin
# and libjpeg (which the first window then never loads) and PNG an inflate
# that takes longer than the JPEG's own decoding. The copies hold exactly
# the pixels Qt decodes from the JPEGs (app-test checks that), so run this
# again whenever one of those JPEGs changes.
set -euo pipefail
cd "$(dirname "$0")/../data"
convert=$(command -v convert)
for picture in main-banner-bottom.jpg player_banner.jpg; do
    "$convert" "$picture" -strip "PPM:$picture.ppm"
    identify "$picture.ppm"
done
