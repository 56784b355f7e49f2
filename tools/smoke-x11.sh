#!/usr/bin/env bash
# Runs the app for a few seconds in a real X window under Xvfb and checks that it drew a frame:
# a screenshot of the X screen must show the boot's start colour or, once it has come in, the
# splash's background where the window is. Then, in a window shrunk to 800 x 500 under a first
# launch's language gate, a click where the shrunk stage shows the Hindi button chooses Hindi.
set -euo pipefail
build=${1:-build/release}
app="$build/pelmora-hindi"
work=$(mktemp -d)
trap 'kill ${xpid:-} 2>/dev/null || true; rm -rf "$work"' EXIT

display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
export DISPLAY=":$display"
unset SDL_VIDEODRIVER

assets=()
[[ -d "$build/assets" ]] && assets=(--assets "$build/assets")
"$app" --window 1024x768 --until 5 --data "$work/data" --frame-log "$work/frames.log" \
    "${assets[@]}" >"$work/app.log" 2>&1 &
apid=$!
# As the window runner does, wait on the frame log: the shot is taken once the window has
# drawn some frames (a line a frame, starting with its clock), however slow the start was.
for _ in $(seq 100); do
    frames=$(grep -c '^[0-9]' "$work/frames.log" 2>/dev/null || true)
    (( ${frames:-0} >= 10 )) && break
    kill -0 "$apid" 2>/dev/null || break
    sleep 0.05
done
import -display "$DISPLAY" -window root "$work/screen.png"
status=0
wait $apid || status=$?
if [[ $status -ne 0 ]]; then
    echo "smoke: the app exited with status $status"; cat "$work/app.log"; exit 1
fi
# The 1024x768 window is centred on the 1280x1024 screen.
colour=$(convert "$work/screen.png" -format '%[hex:p{640,512}]' info:)
if [[ "${colour:0:6}" != "007A72" && "${colour:0:6}" != "4AC393" ]]; then
    echo "smoke: expected 007A72 (boot) or 4AC393 (splash) at the window's centre, found $colour"
    cat "$work/app.log"; exit 1
fi
cp "$work/screen.png" "$build/smoke-screen.png"
echo "smoke: the app drew its frames in an X window (${colour:0:6} at the centre)"

# The 1024 x 768 stage shows at 667 x 500 from x 66; the gate's Hindi button, centred at stage
# (704, 432), shows at (524, 281).
"$app" --window 1024x768 --until 40 --ads off --data "$work/resized" --frame-log "$work/frames.log" \
    "${assets[@]}" >"$work/app2.log" 2>&1 &
apid=$!
for _ in $(seq 300); do grep -q "lg-action-1-fg-btn-ui" "$work/frames.log" 2>/dev/null && break; sleep 0.1; done
window=$(xdotool search --pid $apid | head -1)
xdotool windowsize "$window" 800 500
sleep 1
xdotool mousemove --window "$window" 524 281 click 1
for _ in $(seq 100); do grep -q " Home$" "$work/frames.log" && break; sleep 0.1; done
kill $apid 2>/dev/null || true
wait $apid || true
if ! "$build/tools/stress/pelmora-storetool" dump "$work/resized/store.db" | grep -q "prefLangKey txt:hin"; then
    echo "smoke: a click on Hindi in the shrunk window did not choose Hindi"; cat "$work/app2.log"; exit 1
fi
echo "smoke: in a window shrunk to 800 x 500 the whole stage shows and a click lands where it shows"
