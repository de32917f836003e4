#!/usr/bin/env bash
# Benchmarks stackgen against a naive scanf/printf baseline into /dev/null,
# against a writer that does no work through the same pipe, and for
# information against `cat` on the finished output.  Only ratios between runs
# of one invocation are judged, and each compared pair is timed interleaved
# (A, B, A, B, ...) so that a shared machine's drift hits both alike.  A
# missed target prints MISSED on its line and makes the script exit 1.
# Usage: bash bench/run.sh [RUNS]  (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}

if [ ! -x /usr/bin/time ]; then
    echo "bench: /usr/bin/time is missing (Debian package 'time')" >&2
    exit 1
fi
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=build/release
out=bench/out
mkdir -p "$out"

"$bin/bench/workload" random 200000 > "$out/random-200k.txt"
"$bin/bench/workload" random 20000 > "$out/random-20k.txt"
"$bin/bench/workload" empty 2000000 > "$out/empty-2m.txt"
"$bin/stackgen" < "$out/random-200k.txt" > "$out/random-200k.expected"
"$bin/stackgen" < "$out/empty-2m.txt" > "$out/empty-2m.expected"

# Output must be byte for byte the baseline's.
for w in random-200k empty-2m; do
    if ! "$bin/bench/baseline" < "$out/$w.txt" | cmp -s - "$out/$w.expected"; then
        echo "bench: stackgen's output differs from the baseline's on $w" >&2
        exit 1
    fi
done

# interleaved CMD...: times each command line `runs` times, taking turns
# after one warm-up of each, and prints the median seconds of each, one a
# line.  eval keeps the timing free of a shell start-up per run.
interleaved() {
    local cmds=("$@") i s e
    local -a times
    for i in "${!cmds[@]}"; do
        eval "${cmds[$i]}"
        times[$i]=""
    done
    for _ in $(seq "$runs"); do
        for i in "${!cmds[@]}"; do
            s=$EPOCHREALTIME
            eval "${cmds[$i]}"
            e=$EPOCHREALTIME
            times[$i]+="$(echo "$e - $s" | bc -l) "
        done
    done
    for i in "${!cmds[@]}"; do
        tr ' ' '\n' <<<"${times[$i]}" | grep . | sort -g |
            awk '{a[NR] = $1} END {printf "%.4f\n", a[int((NR + 1) / 2)]}'
    done
}

mb() { echo "scale=1; $(stat -c %s "$1") / 1000000" | bc -l; }
rate() { echo "scale=0; $1 / $2" | bc -l; }
ratio() { echo "scale=2; $1 / $2" | bc -l | sed 's/^\./0./'; }

# verdict VALUE OP LIMIT: " (target OP LIMIT)", with " MISSED" when VALUE
# fails it; OP is >= or <=.
missed=0
verdict() {
    local ok
    if [ "$2" = ">=" ]; then ok=$(echo "$1 >= $3" | bc -l); else ok=$(echo "$1 <= $3" | bc -l); fi
    if [ "$ok" = 1 ]; then
        printf ' (target %s %s)' "$2" "$3"
    else
        printf ' (target %s %s) MISSED' "$2" "$3"
        missed=1
    fi
}

peak_kb() {
    /usr/bin/time -v "$bin/stackgen" < "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'
}

line() { printf '  %-34s %8.4f s %7s MB/s' "$1" "$2" "$(rate "$3" "$2")"; }

echo "stackgen benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, median of $runs interleaved runs after a warm-up"
for w in random-200k empty-2m; do
    in="$out/$w.txt"
    exp="$out/$w.expected"
    bytes=$(stat -c %s "$exp")
    mb_out=$(mb "$exp")
    echo
    echo "workload $w: $(mb "$in") MB in, $mb_out MB out"
    {
        read -r t_null
        read -r t_base
    } < <(interleaved "$bin/stackgen < $in > /dev/null" "$bin/bench/baseline < $in > /dev/null")
    {
        read -r t_pipe
        read -r t_floor
        read -r t_cat
    } < <(interleaved "$bin/stackgen < $in | cat > /dev/null" "$bin/bench/nowork $bytes | cat > /dev/null" \
        "cat $exp | cat > /dev/null")
    faster=$(ratio "$t_base" "$t_null")
    floor=$(ratio "$t_pipe" "$t_floor")
    # The targets are set for the program-heavy stream; the empty-case
    # stream shows the cost of parsing, where the output is barely larger
    # than the input.
    line "stackgen > /dev/null" "$t_null" "$mb_out"
    echo
    line "baseline > /dev/null" "$t_base" "$mb_out"
    printf '   stackgen %sx faster' "$faster"
    [ "$w" = random-200k ] && verdict "$faster" ">=" 25
    echo
    line "stackgen | cat > /dev/null" "$t_pipe" "$mb_out"
    echo
    line "no-work writer | cat > /dev/null" "$t_floor" "$mb_out"
    printf '   stackgen/no-work writer time %s' "$floor"
    [ "$w" = random-200k ] && verdict "$floor" "<=" 1.4
    echo
    line "cat expected | cat > /dev/null" "$t_cat" "$mb_out"
    printf '   stackgen/cat time %s (no target: cat'"'"'s own cost varies between machines)\n' \
        "$(ratio "$t_pipe" "$t_cat")"
done

echo
small=$(peak_kb "$out/random-20k.txt")
large=$(peak_kb "$out/random-200k.txt")
printf 'peak resident memory: %s KB at 20,000 cases, %s KB at 200,000 cases' "$small" "$large"
verdict "$large" "<=" 2048
# Flat: ten times the stream may not cost more than a quarter more memory.
printf ', growth %s' "$(ratio "$large" "$small")"
verdict "$(ratio "$large" "$small")" "<=" 1.25
echo
exit "$missed"
