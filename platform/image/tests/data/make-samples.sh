#!/usr/bin/env bash
# Regenerates the sample images under corpus/ (the test reads them; the fuzz targets start from
# them). Needs the Debian packages imagemagick, libjpeg-turbo-progs, libtiff-tools and netpbm.
# The pictures are the 24x16 patterns that tests/ImageSamples.h describes.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# bands: three 8-pixel columns by four 4-row bands, twelve colours.
bands=(FF0000 00FF00 0000FF  FFFF00 00FFFF FF00FF  FFFFFF 000000 808080  FF8000 000080 808000)
# blocks: three columns by two 8-row halves, aligned with JPEG's 8x8 blocks.
blocks=(FF0000 00FF00 0000FF  FFFFFF 000000 808080)

# write_ppm FILE ROWS_PER_BAND COLOURS...
write_ppm() {
  local file=$1 rowsPerBand=$2
  shift 2
  local colours=("$@") x y c
  {
    printf 'P6\n24 16\n255\n'
    for ((y = 0; y < 16; y++)); do
      for ((x = 0; x < 24; x++)); do
        c=${colours[$((y / rowsPerBand * 3 + x / 8))]}
        printf "\\x${c:0:2}\\x${c:2:2}\\x${c:4:2}"
      done
    done
  } >"$file"
}
write_ppm "$tmp/bands.ppm" 4 "${bands[@]}"
write_ppm "$tmp/blocks.ppm" 8 "${blocks[@]}"

# mono: black where the band and column numbers add up to an odd number, white elsewhere.
write_pbm() {
  local x y
  {
    printf "P1\n24 16\n"
    for ((y = 0; y < 16; y++)); do
      for ((x = 0; x < 24; x++)); do
        printf "%d " $(((y / 4 + x / 8) % 2))
      done
      printf "\n"
    done
  } >"$1"
}

mkdir -p corpus/jpeg corpus/tiff corpus/pcx corpus/tga corpus/gif

cjpeg -quality 95 -sample 1x1 -optimize "$tmp/blocks.ppm" >corpus/jpeg/rgb.jpg
cjpeg -quality 95 -grayscale "$tmp/blocks.ppm" >corpus/jpeg/grey.jpg
cjpeg -quality 95 -sample 1x1 -progressive "$tmp/blocks.ppm" >corpus/jpeg/progressive.jpg
convert "$tmp/blocks.ppm" -strip -colorspace CMYK -quality 95 -sampling-factor 1x1 corpus/jpeg/cmyk.jpg

# ImageMagick adds colour primaries that nothing here reads; they are taken out again so that a
# file cut short is always missing something the picture needs.
unset_primaries() { tiffset -u WhitePoint "$1" && tiffset -u PrimaryChromaticities "$1"; }
ppm2tiff -c none -r 5 "$tmp/bands.ppm" corpus/tiff/rgb-strips.tif
tiffcp -c lzw -t -w 16 -l 16 corpus/tiff/rgb-strips.tif corpus/tiff/rgb-lzw-tiles.tif
convert "$tmp/bands.ppm" -strip -type Palette -compress None "$tmp/palette.tif"
unset_primaries "$tmp/palette.tif"
tiffcp -c packbits "$tmp/palette.tif" corpus/tiff/palette-packbits.tif
convert "$tmp/bands.ppm" -strip -colorspace Gray -compress zip "$tmp/grey.tif"
tiffcp -c zip "$tmp/grey.tif" corpus/tiff/grey-deflate.tif
# Half-transparent red and opaque blue, stored with unassociated alpha.
convert -size 2x2 'xc:rgba(255,0,0,0.5)' -fill blue -draw 'point 1,1' -strip -compress None "$tmp/alpha.tif"
unset_primaries "$tmp/alpha.tif"
tiffcp -c none "$tmp/alpha.tif" corpus/tiff/rgba.tif

convert "$tmp/bands.ppm" -strip -type Palette corpus/pcx/palette8.pcx
convert "$tmp/bands.ppm" -strip -type TrueColor corpus/pcx/rgb24.pcx
# ImageMagick writes two-colour pictures as 24-bit PCX; netpbm keeps them at one bit.
write_pbm "$tmp/mono.pbm"
ppmtopcx "$tmp/mono.pbm" >corpus/pcx/mono.pcx 2>/dev/null

# ImageMagick's Targa writer stores rows top-down but declares them bottom-up; netpbm's is right.
convert "$tmp/bands.ppm" -colorspace Gray "$tmp/grey.pgm"
pamtotga -name bands -rgb -norle "$tmp/bands.ppm" >corpus/tga/rgb24.tga
pamtotga -name bands -rgb "$tmp/bands.ppm" >corpus/tga/rgb24-rle.tga
pamtotga -name bands -cmap -norle "$tmp/bands.ppm" 2>/dev/null >corpus/tga/colormap8.tga
pamtotga -name grey -mono "$tmp/grey.pgm" >corpus/tga/grey-rle.tga
# Red at alpha 128 and opaque blue at the bottom right.
{
  printf 'P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n'
  printf '\xff\x00\x00\x80\xff\x00\x00\x80\xff\x00\x00\x80\x00\x00\xff\xff'
} >"$tmp/alpha.pam"
pamtotga -name alpha "$tmp/alpha.pam" >corpus/tga/rgba32-rle.tga

convert "$tmp/bands.ppm" -strip corpus/gif/bands.gif
convert "$tmp/bands.ppm" -strip -interlace GIF corpus/gif/interlaced.gif
convert "$tmp/bands.ppm" -strip -transparent '#FFFFFF' corpus/gif/transparent.gif
