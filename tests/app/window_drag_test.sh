#!/usr/bin/env bash
# The game in a real X window (Xvfb, no window manager): once the race runs, a mouse drag to the
# right made with xdotool must move the player's kart sideways. The game prints the player's
# offset from the track's centre line (--trace-player); the test compares it before and after.
#   window_drag_test.sh <kartrace binary>
set -euo pipefail
kartrace="$1"
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A free display: Xvfb picks it and writes its number to the pipe.
exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
unset SDL_VIDEODRIVER

"$kartrace" --autostart --trace-player --frames 3000 --data-dir "$work/data" >"$work/out" 2>"$work/err" &
game_pid=$!

offset_now() { grep '^player offset:' "$work/out" | tail -n1 | awk '{print $3}'; }
# The kart is under the player's control (lines start after the countdown's release).
for _ in $(seq 200); do
    [[ "$(grep -c '^player offset:' "$work/out" || true)" -ge 3 ]] && break
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early"; cat "$work/err"; exit 1; }
    sleep 0.05
done
before="$(offset_now)"
[[ -n "$before" ]] || { echo "the race never started"; cat "$work/out" "$work/err"; exit 1; }

window="$(xdotool search --sync --name 'Kart Race' | head -n1)"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool mousemove --window "$window" 270 700
xdotool mousedown 1
for x in 300 330 360 390 420 450; do
    xdotool mousemove --window "$window" "$x" 700
    sleep 0.05
done
sleep 0.8 # the kart eases toward its new lateral target
xdotool mouseup 1
sleep 0.3
after="$(offset_now)"
echo "player offset before the drag: $before, after: $after"
awk -v a="$before" -v b="$after" 'BEGIN { exit !(b - a > 1.0) }' || {
    echo "the drag did not move the kart to the right"; exit 1; }

# Escape quits cleanly.
xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
wait "$game_pid"
game_pid=""
