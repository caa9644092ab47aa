#!/usr/bin/env bash
# A race played in a real X window (Xvfb, no window manager) with xdotool drags and a pause is
# recorded with --record; played again without a window it must end with the state hash the window saw, and the
# same replay with one frame's pointer moved must not. The data folder keeps the same replay.
#   window_replay_test.sh <kartrace binary>
set -euo pipefail
kartrace="$1"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
xvfb_start
width=360
height=640
game_start --frames 1000000 --window-size "${width}x${height}" --seed 11 --record "$work/race.replay"

window="$(game_window)"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
read -r x y < <(wait_for_ui StartButton)
click "$window" "$x" "$y"
wait_for_trace

# A few swerves, the way a player chases boosts: drags to one side and back, with a pause between
# the second and the third that Resume ends (a click the pause screen takes, not the race).
for target in 300 60 pause 250 120; do
    if [[ "$target" == pause ]]; then
        xdotool key --window "$window" Escape
        read -r x y < <(wait_for_ui ResumeButton)
        click "$window" "$x" "$y"
        sleep 0.4
        continue
    fi
    xdotool mousemove --window "$window" 180 500
    xdotool mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove --window "$window" $((180 + (target - 180) * step / 4)) 500
        sleep 0.05
    done
    sleep 0.6
    xdotool mouseup 1
    sleep 0.4
done

for _ in $(seq 1500); do
    ui_shown ContinueButton && break
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended during the race"; cat "$work/err"; exit 1; }
    sleep 0.1
done
kill -TERM "$game_pid"
ends_within 5 || { echo "the game ignored the terminate signal"; exit 1; }
wait "$game_pid" || true
game_pid=""

cmp "$work/race.replay" "$work/data/last_race.replay" || {
    echo "the data folder does not hold the last race's replay"; exit 1; }
recorded="$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["races"]; print(r[0]["stateHash"] if r and r[0]["finished"] else "")' "$work/race.replay")"
[[ -n "$recorded" ]] || { echo "the recording holds no finished race"; exit 1; }

"$kartrace" --headless --replay "$work/race.replay" --report "$work/replayed.json" >"$work/replay.out" 2>&1 || {
    echo "the replay did not end as recorded:"; cat "$work/replay.out"; exit 1; }
replayed="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stateHash"])' "$work/replayed.json")"
echo "recorded stateHash $recorded, replayed $replayed"
[[ "$replayed" == "$recorded" ]] || { echo "the replay's report has another hash"; exit 1; }

# One frame changed: the press that starts the second swerve (the first press was Start's), a
# swerve to the left, pressed 100 pixels further left. The drag steers from where it was pressed, so
# the whole swerve shrinks.
python3 - "$work/race.replay" "$work/changed.replay" <<'PY'
import json, sys
replay = json.load(open(sys.argv[1]))
presses = [f for f in replay["frames"] if f[3] & 1]
presses[2][1] -= 100.0
json.dump(replay, open(sys.argv[2], "w"))
PY
if "$kartrace" --headless --replay "$work/changed.replay" --report "$work/changed.json" >"$work/changed.out" 2>&1; then
    echo "a replay with a changed pointer still ended as recorded"; cat "$work/changed.out"; exit 1
fi
grep -q "went another way" "$work/changed.out" || { cat "$work/changed.out"; exit 1; }
changed="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stateHash"])' "$work/changed.json")"
echo "with one frame's pointer changed: $changed"
[[ "$changed" != "$recorded" ]]
