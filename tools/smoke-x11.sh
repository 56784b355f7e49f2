#!/usr/bin/env bash
# Runs the app for a few seconds in a real X window under Xvfb and checks that it drew a frame:
# a screenshot of the X screen must show the boot's start colour or, once it has come in, the
# splash's background where the window is. Then, in a window shrunk to 800 x 500 under a first
# launch's language gate, a click where the shrunk stage shows the Hindi button chooses Hindi.
# Each step waits for what the frame log shows, never for the clock alone; one whose scene never
# comes says so, naming the scene in front.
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

# The scene in front at the frame log's last frame line ("CLOCK MS LABEL").
in_front() { awk 'NF == 3 && $1 + 0 == $1 { label = $3 } END { print label ? label : "-" }' "$1"; }
# Waits up to $2 seconds for the frame log $1 to hold a line matching $3 while the app runs.
wait_for_line() {
    local deadline=$((SECONDS + $2))
    while ((SECONDS < deadline)); do
        grep -q -- "$3" "$1" 2>/dev/null && return 0
        kill -0 "$apid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
frames_in() {
    local n
    n=$(grep -c '^[0-9]' "$1" 2>/dev/null) || true
    echo "${n:-0}"
}

# Every step waits on the frame log, however slow the start: the shot once the window has
# drawn ten frames, the click once the gate has settled and frames have come since the resize.
"$app" --window 1024x768 --until 120 --data "$work/data" --frame-log "$work/frames.log" \
    "${assets[@]}" >"$work/app.log" 2>&1 &
apid=$!
for _ in $(seq 1200); do
    (( $(frames_in "$work/frames.log") >= 10 )) && break
    kill -0 "$apid" 2>/dev/null || break
    sleep 0.05
done
if (( $(frames_in "$work/frames.log") < 10 )); then
    echo "smoke: the app drew fewer than ten frames in a minute"; cat "$work/app.log"; exit 1
fi
import -display "$DISPLAY" -window root "$work/screen.png"
kill $apid 2>/dev/null || true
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
log="$work/resized.log"
"$app" --window 1024x768 --until 600 --ads off --data "$work/resized" --frame-log "$log" \
    "${assets[@]}" >"$work/app2.log" 2>&1 &
apid=$!
if ! wait_for_line "$log" 120 "lg-action-1-fg-btn-ui"; then
    echo "smoke: the language gate did not settle in two minutes; in front: $(in_front "$log")"
    cat "$work/app2.log"; exit 1
fi
window=$(xdotool search --sync --pid $apid | head -1)
xdotool windowsize --sync "$window" 800 500
seen=$(frames_in "$log")
for _ in $(seq 600); do (( $(frames_in "$log") >= seen + 10 )) && break; sleep 0.05; done
xdotool mousemove --window "$window" 524 281 click 1
if ! wait_for_line "$log" 60 " Home$"; then
    echo "smoke: a click on Hindi in the shrunk window did not bring home in a minute;" \
        "in front: $(in_front "$log")"
    cat "$work/app2.log"; exit 1
fi
kill $apid 2>/dev/null || true
wait $apid || true
if ! "$build/tools/stress/pelmora-storetool" dump "$work/resized/store.db" | grep -q "prefLangKey txt:hin"; then
    echo "smoke: a click on Hindi in the shrunk window did not choose Hindi"; cat "$work/app2.log"; exit 1
fi
echo "smoke: in a window shrunk to 800 x 500 the whole stage shows and a click lands where it shows"
