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
echo "The package installs and runs."
