#!/bin/sh
# Makes the desktop icons of the program (hicolor theme, PNG) from the same
# motif as the program icon resources/wordloft.ico: a navy tile with rounded
# corners, teal above and navy below, a white "W" and a yellow rule.
#
#   16 and 32 pixels   the two images of wordloft.ico, pixel for pixel, so the
#                      menu shows exactly what the title bar shows
#   48 ... 256 pixels  drawn afresh at each size with the .ico's geometry
#                      (given in 32-pixel units), smooth instead of blown-up
#                      pixels
#
# Output: resources/icons/wordloft-<size>.png. The files are kept in the
# repository, so building and packaging need none of these tools.
# Needs ImageMagick 6 (Debian: imagemagick).
#
# Usage: packaging/make_icons.sh [output folder]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
ico=$here/../resources/wordloft.ico
out=${1:-$here/../resources/icons}
mkdir -p "$out"

if command -v convert-im6.q16 >/dev/null 2>&1; then
    IM=convert-im6.q16
else
    IM=convert
fi

# No time stamps or other metadata, so the files come out the same each run.
png_opts="-strip -define png:exclude-chunks=date,time"

# In a .ico the images are listed 32 first, then 16.
# shellcheck disable=SC2086
"$IM" "${ico}[0]" $png_opts "PNG32:$out/wordloft-32.png"
# shellcheck disable=SC2086
"$IM" "${ico}[1]" $png_opts "PNG32:$out/wordloft-16.png"

for size in 48 64 128 256; do
    s=$(awk "BEGIN { print $size / 32 }")
    # shellcheck disable=SC2086
    "$IM" -size "${size}x${size}" xc:none \
        -draw "scale $s,$s fill #000080 roundrectangle 0,0 31.99,31.99 5,5" \
        -draw "scale $s,$s fill #008080 roundrectangle 1,1 30.99,16 4,4" \
        -draw "scale $s,$s fill #008080 rectangle 1,6 30.99,16" \
        -draw "scale $s,$s fill none stroke #ffffff stroke-width 3.8 stroke-linejoin round stroke-linecap round polyline 6.5,7.5 11,22.5 16,11.5 21,22.5 25.5,7.5" \
        -draw "scale $s,$s fill #ffff00 rectangle 7,25 25,27" \
        $png_opts "PNG32:$out/wordloft-$size.png"
done
