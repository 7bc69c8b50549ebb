#!/usr/bin/env bash
# Renders the hicolor PNGs and the about window's picture (../vrk.jpg) from
# vrk.svg. Run after changing the SVG; the results are committed, so that a
# build needs no renderer. Needs rsvg-convert (librsvg2-bin), ImageMagick and fonts-dejavu-core.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" vrk.svg -o "hicolor/${size}x${size}/vrk.png"
  # No time stamps or comments in the file: the same SVG gives the same bytes.
  mogrify -strip "hicolor/${size}x${size}/vrk.png"
done
# The about picture: the icon on a plain ground with the name under it.
rsvg-convert -w 200 -h 200 vrk.svg -o /tmp/vrk-about-icon.png
convert -size 400x300 xc:'#f4f1e6' /tmp/vrk-about-icon.png -geometry +100+20 -composite \
  -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -fill '#3d6fb6' -pointsize 40 -gravity south -annotate +0+20 'vrk' \
  -strip -quality 90 ../vrk.jpg
rm -f /tmp/vrk-about-icon.png
