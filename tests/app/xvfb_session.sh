# Sourced by the window tests: a private Xvfb display (no window manager) and a work folder, both
# cleaned up on exit, and the game started in a real X window with the player's trace on.
#   xvfb_start             sets DISPLAY and $work
#   game_start ARGS...     starts the game in the background: $game_pid, output in $work/out
#   trace_lines            how many "player offset" lines the game has printed so far
#   game_window            the game window's X id, once it is mapped
#   wait_for_ui NAME       waits until the button or screen NAME is in view; prints "X Y", its centre
#                          in window coordinates (from the game's --trace-ui lines)
#   ui_shown NAME          true while NAME is in view
#   click WINDOW X Y       a left click at that point of the window
# KEEP_OUT=FILE keeps a copy of the game's standard output for a look after the run.
work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
xvfb_cleanup() {
    [[ -n "${KEEP_OUT:-}" ]] && cp "$work/out" "$KEEP_OUT" || true
    [[ -n "$game_pid" ]] && kill -9 "$game_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap xvfb_cleanup EXIT

xvfb_start() {
    # A free display: Xvfb picks it and writes its number to the pipe.
    exec 3> >(cat > "$work/display")
    Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
    unset SDL_VIDEODRIVER
}

game_start() {
    "$kartrace" --trace-player --trace-ui --data-dir "$work/data" "$@" >"$work/out" 2>"$work/err" &
    game_pid=$!
}

trace_lines() { grep -c '^player offset:' "$work/out" || true; }

game_window() { xdotool search --sync --name 'Kart Race' | head -n1; }

# Waits until the kart is under the player's control (lines start after the countdown's release).
wait_for_trace() {
    for _ in $(seq 200); do
        [[ "$(trace_lines)" -ge 3 ]] && return 0
        kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early"; cat "$work/err"; exit 1; }
        sleep 0.05
    done
    echo "the race never started"; cat "$work/out" "$work/err"; exit 1
}

# True when the game process ends within SECONDS.
ends_within() {
    local tenths=$(( $1 * 10 ))
    for _ in $(seq "$tenths"); do kill -0 "$game_pid" 2>/dev/null || return 0; sleep 0.1; done
    return 1
}

# The last trace line of NAME: "ui: NAME at X Y" or "ui: NAME hidden".
ui_last() { grep "^ui: $1 " "$work/out" | tail -n1 || true; }
ui_shown() { [[ "$(ui_last "$1")" == *" at "* ]]; }

wait_for_ui() {
    for _ in $(seq 200); do
        if ui_shown "$1"; then
            # A screen may still be sliding in: take the place once it has stopped moving.
            local seen
            seen="$(ui_last "$1")"
            sleep 0.2
            if [[ "$(ui_last "$1")" == "$seen" ]]; then
                awk '{print $4, $5}' <<<"$seen"
                return 0
            fi
            continue
        fi
        kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early" >&2; cat "$work/err" >&2; exit 1; }
        sleep 0.05
    done
    echo "$1 never came into view" >&2; cat "$work/out" "$work/err" >&2; exit 1
}

click() {
    xdotool mousemove --window "$1" "$2" "$3"
    sleep 0.05
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
