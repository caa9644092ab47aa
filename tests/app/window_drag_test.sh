#!/usr/bin/env bash
# The game in a real X window (Xvfb, no window manager): once the race runs, a mouse drag to the
# right made with xdotool must move the player's kart sideways. The game prints the player's
# offset from the track's centre line (--trace-player); the test compares it before and after.
#   window_drag_test.sh <kartrace binary>
set -euo pipefail
kartrace="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
xvfb_start
game_start --autostart --frames 3000

offset_now() { grep '^player offset:' "$work/out" | tail -n1 | awk '{print $3}'; }
wait_for_trace
before="$(offset_now)"

window="$(game_window)"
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

# Escape opens the pause screen; its Quit ends the game cleanly.
xdotool key --window "$window" Escape
read -r x y < <(wait_for_ui QuitButton)
click "$window" "$x" "$y"
ends_within 5 || { echo "Quit on the pause screen did not end the game"; exit 1; }
wait "$game_pid"
game_pid=""
