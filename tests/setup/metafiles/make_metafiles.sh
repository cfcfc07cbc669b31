#!/usr/bin/env bash
# Records the test metafiles SHAPES.WMF, PLACED.WMF (with a placeable
# header) and BANDS.WMF through Wine's GDI, with Wine's own rendering of
# each as a .BMP beside it. The files are kept in the repository, so the
# tests need neither Wine nor mingw-w64; run this only to make them anew.
# Needs Debian's gcc-mingw-w64-x86-64 and wine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-gcc -O2 -Wall -o "$work/make_metafiles.exe" "$here/make_metafiles.c" -lgdi32
cd "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
wine make_metafiles.exe
# The prefix can go only after Wine's server has ended.
wineserver -w
cp SHAPES.WMF SHAPES.BMP PLACED.WMF PLACED.BMP BANDS.WMF BANDS.BMP "$here/"
