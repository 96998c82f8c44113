#!/bin/sh
# Makes the program's pictures from nothing but drawing commands, so that they
# can be made again at any time:
#   splash.jpg    640 x 322, colour, progressive JPEG  (the splash window)
#   about.jpg     227 x 185, colour, baseline JPEG     (the About box, stretched)
#   wordloft.ico  32 x 32 and 16 x 16, 16 colours      (the program icon)
#
# Needs ImageMagick 6 (Debian: imagemagick) with the DejaVu fonts
# (fonts-dejavu-core), cjpeg (libjpeg-turbo-progs) and python3. The
# generated files are kept in the repository, so building the program does
# not need any of these.
#
# Usage: resources/make_pictures.sh [output folder]   (default: this folder)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Prefer the versioned binary: a plain "convert" may be a wrapper.
if command -v convert-im6.q16 >/dev/null 2>&1; then
    IM=convert-im6.q16
else
    IM=convert
fi

serif_bold=DejaVu-Serif-Bold
serif_italic=DejaVu-Serif-Italic
sans=DejaVu-Sans
sans_bold=DejaVu-Sans-Bold

# Splash: a diagonal steel-blue-to-navy gradient, a veil of large faint words,
# the title and a yellow rule. The window shows 636 x 309 pixels of it (the
# right and bottom edges are cut off), so nothing important goes near them.
"$IM" -size 640x322 -define gradient:angle=120 gradient:'#1f5e96-#071733' \
    \( -size 640x322 xc:none -font "$serif_italic" -fill 'rgba(255,255,255,0.06)' \
       -pointsize 120 -annotate +300+118 'lexis' \
       -pointsize 86 -annotate +262+318 'verbum' \
       -pointsize 64 -annotate +500+236 'mot' \
       -pointsize 48 -annotate +30+60 'wort' \) -composite \
    -fill 'rgba(255,255,255,0.10)' -draw 'circle 560,70 560,190' \
    -fill 'rgba(255,255,255,0.07)' -draw 'circle 560,70 560,130' \
    -font "$serif_bold" -pointsize 50 -fill white -annotate +44+150 'Tarnwick Wordloft' \
    -fill '#f2c230' -draw 'rectangle 46,168 420,172' \
    -font "$sans" -pointsize 19 -fill '#dfe9f3' -annotate +46+204 'Hear it. See it. Keep it.' \
    -font "$sans_bold" -pointsize 14 -fill '#9fbad4' -annotate +46+276 'VERSION 0.7.1 ALPHA' \
    -font "$sans" -pointsize 13 -fill '#9fbad4' -annotate +46+296 '2854 words in 71 word lists' \
    -strip -colorspace sRGB -type TrueColor "ppm:$scratch/splash.ppm"
# Progressive, in as few scans as that allows (the DC coefficients of all
# components, then each component's AC coefficients in one go): the splash is
# decoded while the program starts, and the usual ten scans take twice as
# long to decode.
printf '0,1,2: 0-0, 0, 0;\n0: 1-63, 0, 0;\n1: 1-63, 0, 0;\n2: 1-63, 0, 0;\n' >"$scratch/scans.txt"
cjpeg -quality 90 -sample 2x2,1x1,1x1 -scans "$scratch/scans.txt" -outfile "$out/splash.jpg" "$scratch/splash.ppm"

# About picture: pale parchment above, steel blue below the line at about
# three quarters of the height, a steel-blue band on the left with the "W"
# mark. The box stretches it to 419 x 361 and draws its texts in black on the
# pale part, so the pale part stays plain.
"$IM" -size 227x185 gradient:'#fbf7ec-#e9dfc6' \
    -fill '#1f5e96' -draw 'rectangle 0,140 226,184' \
    -fill '#18538a' -draw 'rectangle 0,0 25,184' \
    -font "$serif_bold" -pointsize 17 -fill white -annotate +4+22 'W' \
    -fill '#f2c230' -draw 'rectangle 5,27 20,28' \
    -font "$serif_italic" -pointsize 11 -fill '#cddbe8' -annotate +34+178 'Tarnwick Wordloft' \
    -strip -colorspace sRGB -type TrueColor -sampling-factor 2x2,1x1,1x1 \
    -interlace none -quality 90 "$out/about.jpg"

python3 "$here/make_icon.py" "$out/wordloft.ico"
