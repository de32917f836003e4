#!/usr/bin/env bash
# Benchmarks stackgen against a naive scanf/printf baseline into /dev/null,
# against a writer that does no work through the same pipe, and for
# information against `cat` on the finished output.  Only ratios between runs
# of one invocation are judged, and each compared pair is timed interleaved
# (A, B, A, B, ...) so that a shared machine's drift hits both alike.
# Exit status: 0 when every target is met; 1 when one is missed (MISSED on
# its line); 2 when none is missed but a timed target was not judged,
# because other processes took more CPU during its runs than the compared
# pair can spare (NOT JUDGED on its line, with the figure).
# Usage: bash bench/run.sh [RUNS]  (default 7)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}

missing=()
for tool in cmake:cmake bc:bc awk:mawk cmp:diffutils getconf:libc-bin; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool%%:*} (Debian package '${tool#*:}')")
done
[ -x /usr/bin/time ] || missing+=("/usr/bin/time (Debian package 'time')")
[ -r /proc/stat ] || missing+=("/proc/stat")
if [ ${#missing[@]} -gt 0 ]; then
    printf 'bench: missing: %s\n' "${missing[@]}" >&2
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

# busy_ticks: clock ticks that all CPUs spent on anything but idling and
# waiting for I/O since boot (the first line of /proc/stat).
busy_ticks() { awk '/^cpu / {print $2 + $3 + $4 + $7 + $8 + $9; exit}' /proc/stat; }

# seconds_in FILE: the CPU seconds in the output of the `times` builtin,
# this shell's own and its waited-for children's.  `times` itself must run
# in the shell that is measured: in a $(...) subshell it sees only itself.
seconds_in() {
    awk '{for (i = 1; i <= NF; i++) {split($i, t, /[ms]/); s += t[1] * 60 + t[2]}} END {printf "%.3f\n", s}' "$1"
}

# interleaved CMD...: times each command line `runs` times, taking turns
# after one warm-up of each, and prints the median seconds of each, one a
# line, then the cores other processes kept busy on average meanwhile
# (all CPU time taken less this shell's own and its children's, over the
# wall time).  eval keeps the timing free of a shell start-up per run.
interleaved() {
    local cmds=("$@") i s e busy0 start
    local -a times
    busy0=$(busy_ticks)
    times > "$out/times.before"
    start=$EPOCHREALTIME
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
    local busy1 own wall
    wall=$(echo "$EPOCHREALTIME - $start" | bc -l)
    times > "$out/times.after"
    busy1=$(busy_ticks)
    own=$(echo "$(seconds_in "$out/times.after") - $(seconds_in "$out/times.before")" | bc -l)
    for i in "${!cmds[@]}"; do
        tr ' ' '\n' <<<"${times[$i]}" | grep . | sort -g |
            awk '{a[NR] = $1} END {printf "%.4f\n", a[int((NR + 1) / 2)]}'
    done
    echo "scale=2; (($busy1 - $busy0) / $(getconf CLK_TCK) - $own) / $wall" | bc -l |
        sed 's/^\./0./; s/^-.*/0/'
}

mb() { echo "scale=1; $(stat -c %s "$1") / 1000000" | bc -l; }
rate() { echo "scale=0; $1 / $2" | bc -l; }
ratio() { echo "scale=2; $1 / $2" | bc -l | sed 's/^\./0./'; }

# verdict VALUE OP LIMIT: " (target OP LIMIT)", with " MISSED" when VALUE
# fails it; OP is >= or <=.
missed=0
unjudged=0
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

# judged OTHERS SPARE VALUE OP LIMIT: the verdict on VALUE, unless other
# processes kept more than SPARE cores busy on average while it was timed
# (OTHERS), which would skew it: then " NOT JUDGED" and the figure.
judged() {
    if [ "$(echo "$1 > $2" | bc -l)" = 1 ]; then
        printf ' (target %s %s) NOT JUDGED: other processes kept %s cores busy meanwhile (more than %s)' \
            "$4" "$5" "$1" "$2"
        unjudged=1
    else
        verdict "$3" "$4" "$5"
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
        read -r others_null
    } < <(interleaved "$bin/stackgen < $in > /dev/null" "$bin/bench/baseline < $in > /dev/null")
    {
        read -r t_pipe
        read -r t_floor
        read -r t_cat
        read -r others_pipe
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
    # One process at a time: it can share the other core.
    [ "$w" = random-200k ] && judged "$others_null" 1.0 "$faster" ">=" 25
    echo
    line "stackgen | cat > /dev/null" "$t_pipe" "$mb_out"
    echo
    line "no-work writer | cat > /dev/null" "$t_floor" "$mb_out"
    printf '   stackgen/no-work writer time %s' "$floor"
    # `stackgen | cat` keeps both cores busy and the no-work writer's pair
    # much less, so other load slows stackgen's line more: half a core is
    # all the pair can share.
    [ "$w" = random-200k ] && judged "$others_pipe" 0.5 "$floor" "<=" 1.4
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
if [ "$missed" = 1 ]; then
    exit 1
fi
exit $((unjudged * 2))
