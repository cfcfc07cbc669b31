#!/usr/bin/env bash
# Makes the Debian package from the build in build/ (or $1) and checks it:
# lintian (an error fails), appstreamcli validate and desktop-file-validate
# on what it installs; then unpacks it into a scratch root and runs the
# installed programs from there on a temporary demo machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

rm -f "$build"/tidewell_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tidewell_*.deb)
echo "Package: $deb"

# Run as root, lintian says so on every run; that line is left out.
status=0
findings=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
printf '%s\n' "$findings" | grep -v "running with root privileges" || true
if [ $status -ne 0 ]; then
  echo "lintian found errors in $deb"
  exit 1
fi
# No warnings, and none of the hardening lines: the programs are built as
# Debian builds its packages.
if printf '%s\n' "$findings" | grep -E "^W: |^E: | hardening-"; then
  echo "lintian found warnings or missing hardening in $deb"
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
root=$scratch/root

appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$root"/usr/share/applications/*.desktop
if [ -e "$root/usr/bin/install" ]; then
  echo "the package must not hold /usr/bin/install"
  exit 1
fi
# The window program (in the library folder) starts the setup program in bin.
test -x "$root/usr/libexec/tidewell/../../bin/tidewell-install" ||
  { echo "the window program would not find tidewell-install"; exit 1; }
for page in tidewl tidewell-install; do
  test -s "$root/usr/share/man/man1/$page.1.gz" || { echo "no manual page $page.1.gz"; exit 1; }
done

# The installed programs, on a demo machine in a scratch home.
export HOME=$scratch/home
mkdir -p "$HOME"
"$root/usr/bin/tidewl" --version
"$root/usr/bin/tidewell-install" --version
"$root/usr/bin/tidewl" list
"$root/usr/bin/tidewl" freeze before --comment "from the package" >/dev/null 2>&1
"$root/usr/bin/tidewl" list
"$root/usr/bin/tidewl" list --json |
  python3 -c 'import json, sys; states = json.load(sys.stdin)["compareStates"]; assert [s["name"] for s in states] == ["BEFORE"], states'
# The window program, which tidewl starts for PDF files and the window.
"$root/usr/bin/tidewl" print options --pdf "$scratch/options.pdf" >/dev/null
test -s "$scratch/options.pdf" || { echo "tidewl print --pdf made no file"; exit 1; }
# Without --package the installed setup program asks for one: its own
# folder (/usr/bin) is no package.
status=0
"$root/usr/bin/tidewell-install" --batch 2>"$scratch/no-package" || status=$?
if [ $status -ne 69 ] || ! grep -q -- "--package DIR" "$scratch/no-package"; then
  echo "tidewell-install without --package: exit $status, $(cat "$scratch/no-package")"
  exit 1
fi
# The manual pages: apropos finds the programs by the project's name, and
# the page of the files is there.
for page in tidewl tidewell-install tidewell-make-install-dat; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "Tidewell" || { echo "$page.1 does not name Tidewell"; exit 1; }
done
test -s "$root/usr/share/man/man5/tidewell.5.gz" || { echo "no manual page tidewell.5.gz"; exit 1; }
test -s "$root/usr/share/doc/tidewell/README.md.gz" || { echo "the README is not compressed"; exit 1; }
echo "The package installs and runs."
