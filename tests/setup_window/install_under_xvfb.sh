#!/usr/bin/env bash
# The sample package of the demo machine installed through the setup
# program's windows on a virtual X display: xdotool presses Install (the
# dialog's default button) and confirms the boxes; the machine is checked
# afterwards. Usage: install_under_xvfb.sh INSTALL_PROGRAM
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME"
unset WINEPREFIX
machine="$XDG_DATA_HOME/tidewell/demo-machine"
package="$machine/drive_c/PACKAGES/NEWAPP"

cat > "$work/drive.sh" <<'DRIVE'
set -euo pipefail
program="$1" package="$2"
"$program" --package "$package" > "$XDG_DATA_HOME/install.log" 2>&1 &
pid=$!
# The dialog is up: focus it and press Return, which presses Install.
dialog="$(timeout 60 xdotool search --sync --onlyvisible --name '^Installation$' | head -1)"
xdotool windowfocus --sync "$dialog"
xdotool key Return
# Confirm each box (the message at the end) until the program has ended.
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  box="$(xdotool search --onlyvisible --name '^(Information|Fehler|Error|Zur Beachtung)$' 2>/dev/null | head -1 || true)"
  if [ -n "$box" ]; then
    echo "box: $(xdotool getwindowname "$box")"
    xdotool windowfocus --sync "$box"
    xdotool key Return
  fi
  sleep 0.1
done
status=0
wait "$pid" || status=$?
echo "install ended with $status"
exit "$status"
DRIVE

QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/drive.sh" "$program" "$package"

fail() {
  echo "FAILED: $*" >&2
  cat "$XDG_DATA_HOME/install.log" >&2 || true
  exit 1
}
[ -f "$machine/drive_c/NEWAPP/README.TXT" ] || fail "README.TXT was not installed"
[ -f "$machine/drive_c/NEWAPP/HELP/APP.HLP" ] || fail "HELP/APP.HLP was not installed"
grep -q "C:\\\\NEWAPP" "$machine/drive_c/AUTOEXEC.BAT" || fail "AUTOEXEC.BAT has no C:\\NEWAPP on its PATH"
grep -q "^\[NewApp\]" "$machine/drive_c/WINDOWS/WIN.INI" || fail "WIN.INI has no [NewApp]"
echo "The sample package was installed through the windows."
