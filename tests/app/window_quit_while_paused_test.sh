#!/usr/bin/env bash
# A game paused by losing the focus still quits at once: a terminate signal while the window is
# unfocused must end the process (cleanly, status 0) without waiting for the focus to return.
#   window_quit_while_paused_test.sh <kartrace binary>
set -euo pipefail
kartrace="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
xvfb_start
game_start --autostart --frames 100000

window="$(game_window)"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
wait_for_trace

# Give the focus to the root window: the game pauses, so its trace stops growing.
xdotool windowfocus --sync "$(xdotool search --maxdepth 0 --name '' | head -n1)"
sleep 0.5
held="$(trace_lines)"
sleep 1
[[ "$(trace_lines)" -eq "$held" ]] || { echo "the game did not pause when it lost the focus"; exit 1; }

kill -TERM "$game_pid"
ends_within 3 || { echo "the paused game ignored the terminate signal"; exit 1; }
wait "$game_pid"
game_pid=""
