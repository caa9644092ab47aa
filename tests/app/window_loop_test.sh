#!/usr/bin/env bash
# The whole loop in a real X window (Xvfb, no window manager), played with xdotool the way a player
# plays it: a click on Start where the game traces it (a press that drags a little over the button on
# its way), the race (the kart follows the track by itself and glides down to the landing lane), then
# a click on Continue, and the next race waits in its pre-game screen. The click on Start must not move the
# kart: the player's offset stays on the centre line after the release. The race runs on the real
# clock (about a minute); a small window keeps the software renderer's share of the machine down.
#   window_loop_test.sh <kartrace binary>
set -euo pipefail
kartrace="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
xvfb_start
width=360
height=640
game_start --frames 1000000 --window-size "${width}x${height}"

states() { grep -c "^state: $1" "$work/out" || true; }
offset_now() { grep '^player offset:' "$work/out" | tail -n1 | awk '{print $3}'; }

window="$(game_window)"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
read -r x y < <(wait_for_ui StartButton)
sleep 0.5
[[ "$(states InGame)" -eq 0 ]] || { echo "the race began before Start was pressed"; exit 1; }

xdotool mousemove --window "$window" "$x" "$y"
xdotool mousedown 1
for dx in 20 40 60 80; do
    xdotool mousemove --window "$window" $((x + dx)) "$y"
    sleep 0.05
done
xdotool mouseup 1
wait_for_trace
sleep 1
awk -v o="$(offset_now)" 'BEGIN { exit !(o < 0.3 && o > -0.3) }' || {
    echo "the click on Start moved the kart (offset $(offset_now))"; exit 1; }

for _ in $(seq 1500); do
    ui_shown ContinueButton && break
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the race"; cat "$work/err"; exit 1; }
    sleep 0.1
done
read -r x y < <(wait_for_ui ContinueButton)
[[ "$(states EndGame)" -eq 1 ]] || { echo "the results showed before the race ended"; exit 1; }

click "$window" "$x" "$y"
wait_for_ui StartButton >/dev/null
for _ in $(seq 50); do [[ "$(states PreGame)" -ge 2 ]] && break; sleep 0.1; done
[[ "$(states PreGame)" -eq 2 ]] || { echo "Continue did not bring the next race's pre-game screen"; exit 1; }
grep -q "^state: PostGame" "$work/out" && echo "the race was won" || echo "the race was lost"

kill -TERM "$game_pid"
ends_within 3 || { echo "the game ignored the terminate signal"; exit 1; }
wait "$game_pid"
game_pid=""
