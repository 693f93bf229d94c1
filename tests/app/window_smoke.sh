#!/usr/bin/env bash
# Starts the real program on a virtual display, draws a rectangle with the keyboard and
# the mouse as a user would, and quits with Alt+F4: the drawing must reach the recovery
# copy and the options file must be written at exit.
# Usage: window_smoke.sh PATH/TO/sorvik
set -euo pipefail
program="$1"
# The virtual display: xvfb-run picks a free display number and ends the server after us.
if [ -z "${SMOKE_ON_XVFB:-}" ]; then
  exec env SMOKE_ON_XVFB=1 xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" "$0" "$@"
fi
home="$(mktemp -d)"
trap '[ "${app:-0}" != 0 ] && kill "$app" 2>/dev/null; rm -rf "$home"' EXIT
export HOME="$home" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

"$program" >"$home/out.log" 2>&1 &
app=$!
win=""
for _ in $(seq 100); do
  win="$(xdotool search --name 'Sorvik ver' 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window"; cat "$home/out.log"; exit 1; }
sleep 1
data="$home/.local/share/sorvik"
# Nothing to recover yet; the demo is open. A new drawing, then the rectangle tool by key.
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key ctrl+n
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
cx=$((X + WIDTH / 2)); cy=$((Y + HEIGHT / 2))
xdotool mousemove "$cx" "$cy" click 1
xdotool key r
xdotool mousemove $((cx - 150)) $((cy - 100)) click 1
sleep 0.2
xdotool mousemove $((cx + 150)) $((cy + 100)) click 1
# The recovery copy is written a few quiet seconds after the last edit.
for _ in $(seq 100); do
  ls "$data"/autosave_*.tmp >/dev/null 2>&1 && break
  sleep 0.1
done
copy="$(ls "$data"/autosave_*.tmp 2>/dev/null | head -1 || true)"
[ -n "$copy" ] || { echo "no recovery copy of the drawing"; exit 1; }
grep -q '"type":"LINE"' "$copy" || { echo "the rectangle is not in the copy"; exit 1; }
# Alt+F4, then No to the save question.
xdotool key alt+F4
sleep 1
xdotool key alt+n
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the window did not close"; exit 1; fi
wait "$app" || { echo "the program failed"; cat "$home/out.log"; exit 1; }
app=0
[ -f "$data/sv_options.ini" ] || { echo "no options file written at exit"; exit 1; }
echo "window smoke test passed"
