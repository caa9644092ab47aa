#!/usr/bin/env bash
# Kills a save-heavy process with SIGKILL at random moments, N times, restarting it each time, and
# checks after every kill that the next start finds the store whole: the level never goes back past
# the last save the store acknowledged, nothing had to be moved aside as damaged, and no temporary
# file outlives the start.
#   kill_saves.sh WRITER [KILLS=1000] [MAX_DELAY_MS=40]
set -euo pipefail
writer=$1
kills=${2:-1000}
max_delay_ms=${3:-40}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
data=$dir/data
mkdir -p "$data"

acked=0
leftover_files=0
leftover_bytes=0
max_leftover=0
for ((i = 1; i <= kills; i++)); do
    "$writer" "$data" loop >"$dir/out" 2>"$dir/err" &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % max_delay_ms)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    last=$(grep -o 'saved [0-9]*' "$dir/out" | tail -n 1 | cut -d' ' -f2 || true)
    [[ -n "$last" ]] && acked=$last

    # What the kill left behind, before the next start cleans it up.
    shopt -s nullglob dotglob
    temps=("$data"/.*.tmp-*)
    leftover_files=$((leftover_files + ${#temps[@]}))
    ((${#temps[@]} > max_leftover)) && max_leftover=${#temps[@]}
    for t in "${temps[@]}"; do leftover_bytes=$((leftover_bytes + $(stat -c %s "$t"))); done

    level=$("$writer" "$data" check 2>"$dir/check-err" | cut -d' ' -f2)
    if ((level < acked)); then
        echo "kill $i: level $level after an acknowledged save of $acked" >&2
        exit 1
    fi
    temps=("$data"/.*.tmp-*)
    aside=("$data"/*.corrupt-*)
    if ((${#temps[@]} > 0 || ${#aside[@]} > 0)); then
        echo "kill $i: left after the next start: ${temps[*]} ${aside[*]}" >&2
        cat "$dir/check-err" >&2
        exit 1
    fi
    shopt -u nullglob dotglob
    acked=$level
done
echo "kills: $kills, last level: $acked, lost or damaged stores: 0," \
    "temporary files left by kills: $leftover_files ($leftover_bytes bytes, at most $max_leftover at once)," \
    "left after the next start: 0"
