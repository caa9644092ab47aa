#!/usr/bin/env bash
# The pause screen in a real X window (Xvfb, no window manager): Escape opens it and the race stands
# still behind it (the player's trace stops); Resume, clicked with xdotool at the place the game
# traces for it, closes it and the race goes on; Escape closes it too. Losing the focus opens it, and
# it stays open when the focus comes back, until Resume.
#   window_pause_test.sh <kartrace binary>
set -euo pipefail
kartrace="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
xvfb_start
game_start --autostart --frames 100000

window="$(game_window)"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
wait_for_trace

stands_still() {
    local held
    sleep 0.3
    held="$(trace_lines)"
    sleep 0.7
    [[ "$(trace_lines)" -eq "$held" ]]
}
goes_on() {
    local before
    before="$(trace_lines)"
    sleep 0.7
    [[ "$(trace_lines)" -gt "$before" ]]
}

xdotool key --window "$window" Escape
read -r x y < <(wait_for_ui ResumeButton)
ui_shown PauseOverlay || { echo "Escape did not show the pause screen"; exit 1; }
stands_still || { echo "the race went on behind the pause screen"; exit 1; }
click "$window" "$x" "$y"
goes_on || { echo "Resume did not let the race go on"; exit 1; }
ui_shown PauseOverlay && { echo "the pause screen stayed after Resume"; exit 1; }

xdotool key --window "$window" Escape
wait_for_ui ResumeButton >/dev/null
xdotool key --window "$window" Escape
goes_on || { echo "a second Escape did not close the pause screen"; exit 1; }

# Away and back: the game waits behind the pause screen until the player says so.
xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' | head -n1)"
sleep 0.3
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
read -r x y < <(wait_for_ui ResumeButton)
stands_still || { echo "the race went on when the focus came back"; exit 1; }
click "$window" "$x" "$y"
goes_on || { echo "Resume after the focus came back did not let the race go on"; exit 1; }

kill -TERM "$game_pid"
ends_within 3 || { echo "the game ignored the terminate signal"; exit 1; }
wait "$game_pid"
game_pid=""
