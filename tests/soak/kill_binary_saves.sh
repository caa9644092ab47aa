#!/usr/bin/env bash
# Kills the saved-object store's writer with SIGKILL at random moments, N times, restarting it each
# time, and checks after every kill that each store file is whole and holds either the value it held
# before the run (old) or one the run was saving (new): never a torn or refused file, never a value
# older than the last save the store acknowledged; no temporary file outlives the next start.
#   kill_binary_saves.sh WRITER [KILLS=1000] [MAX_DELAY_MS=60]
set -euo pipefail
writer=$1
kills=${2:-1000}
max_delay_ms=${3:-60}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
data=$dir/data
mkdir -p "$data"

declare -A held=([GameMissions]=-1 [MissionsLevel]=-1 [counter]=-1)
acked=-1
mixed=0
temps_left=0
for ((i = 1; i <= kills; i++)); do
    "$writer" "$data" loop >"$dir/out" 2>"$dir/err" &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % max_delay_ms)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    first=$(grep -o 'saving [0-9]*' "$dir/out" | head -n 1 | cut -d' ' -f2 || true)
    last=$(grep -o 'saving [0-9]*' "$dir/out" | tail -n 1 | cut -d' ' -f2 || true)
    ack=$(grep -o 'saved [0-9]*' "$dir/out" | tail -n 1 | cut -d' ' -f2 || true)
    [[ -n "$ack" ]] && acked=$ack

    shopt -s nullglob dotglob
    temps=("$data"/.*.tmp-*)
    temps_left=$((temps_left + ${#temps[@]}))
    if ! line=$("$writer" "$data" check 2>"$dir/check-err"); then
        echo "kill $i: a store file is torn or refused: $line" >&2
        cat "$dir/check-err" >&2
        exit 1
    fi
    read -r _ missions _ levels _ counter <<<"$line"
    declare -A now=([GameMissions]=$missions [MissionsLevel]=$levels [counter]=$counter)
    distinct=$(printf '%s\n' "$missions" "$levels" "$counter" | sort -u | wc -l)
    ((distinct > 1)) && mixed=$((mixed + 1))
    for key in GameMissions MissionsLevel counter; do
        value=${now[$key]}
        old=${held[$key]}
        if ((value != old)) && { [[ -z "$first" ]] || ((value < first || value > last)); }; then
            echo "kill $i: $key holds $value, neither its old $old nor one of this run's ${first:-none}..${last:-none}" >&2
            exit 1
        fi
        if ((value < acked)); then
            echo "kill $i: $key holds $value after an acknowledged save of $acked" >&2
            exit 1
        fi
        held[$key]=$value
    done
    temps=("$data"/.*.tmp-*)
    if ((${#temps[@]} > 0)); then
        echo "kill $i: temporary files left after the next start: ${temps[*]}" >&2
        exit 1
    fi
    shopt -u nullglob dotglob
done
echo "kills: $kills, last acknowledged save: $acked, torn or refused files: 0," \
    "kills that left files of two saves (each whole): $mixed, temporary files left by kills: $temps_left," \
    "left after the next start: 0"
