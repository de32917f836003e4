#!/usr/bin/env bash
# Benchmarks stackgen against a naive scanf/printf baseline into /dev/null,
# against a writer that does no work through the same pipe, and for
# information against `cat` on the finished output.  Only ratios between runs
# of one invocation are judged: each compared pair of commands is timed
# interleaved (A, B, A, B, ...), so that a shared machine's drift hits both
# alike, and a target is judged on the ratios of all the pairs, not on one
# median (bench/README.md says why).
# Usage: bash bench/run.sh [PAIRS]  (default 31, at least 6)
# Exit status, and what prints it:
#   0   every target met.
#   1   a target missed: MISSED on a comparison's line, when its pairs show
#       with 95% confidence that it was missed and a second run of the same
#       commands, right after the first, shows it too; or MISSED on the
#       memory line.  Also 1, with a line that starts "bench:", when a tool
#       is missing, the build fails, stackgen's output differs from the
#       baseline's, or a timed or measured command fails (the benchmark
#       stops there and judges nothing of that run).
#   2   nothing missed, but a comparison NOT JUDGED, with the reason on its
#       line: the pairs too noisy to tell, other processes took more CPU than
#       the commands can spare, or the second run met the target the first
#       missed, so the machine's speed changed.
#   64  called wrongly: PAIRS is not a number of at least 6 ("bench: PAIRS").
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
runs=${1:-31}
# Fewer than 6 pairs cannot bound a median with 95% confidence.
if [ $# -gt 1 ] || ! [[ $runs =~ ^[0-9]+$ ]] || [ "$runs" -lt 6 ]; then
    echo "bench: PAIRS must be a number of at least 6 (usage: bash bench/run.sh [PAIRS])" >&2
    exit 64
fi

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
if ! { cmake --preset release >/dev/null && cmake --build --preset release >/dev/null; }; then
    echo "bench: the release build failed (CMake's lines above say why)" >&2
    exit 1
fi
bin=build/release
out=bench/out
mkdir -p "$out"

# checked LINE: runs the command line LINE (through eval, which costs a
# timed run no shell start-up); when it fails, stops the benchmark with a
# line that names it and its exit status, so that no failed run is judged.
checked() {
    local status=0
    eval "$1" || status=$?
    if [ "$status" != 0 ]; then
        echo "bench: $1: failed with exit status $status; stopped, nothing judged from it" >&2
        exit 1
    fi
}

checked "$bin/bench/workload random 200000 > $out/random-200k.txt"
checked "$bin/bench/workload random 20000 > $out/random-20k.txt"
checked "$bin/bench/workload empty 2000000 > $out/empty-2m.txt"
checked "$bin/stackgen < $out/random-200k.txt > $out/random-200k.expected"
checked "$bin/stackgen < $out/empty-2m.txt > $out/empty-2m.expected"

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
# after one warm-up of each, and writes command i's seconds, one a line in
# the order run, to $out/times.i (so line j of two files is the j-th pair).
# Prints the cores other processes kept busy on average meanwhile (all CPU
# time taken less this shell's own and its children's, over the wall time).
# A failed run stops the benchmark (checked); so must the caller's $(...).
interleaved() {
    local cmds=("$@") i s e busy0 start
    busy0=$(busy_ticks)
    times > "$out/times.before"
    start=$EPOCHREALTIME
    for i in "${!cmds[@]}"; do
        checked "${cmds[$i]}"
        : > "$out/times.$i"
    done
    for _ in $(seq "$runs"); do
        for i in "${!cmds[@]}"; do
            s=$EPOCHREALTIME
            checked "${cmds[$i]}"
            e=$EPOCHREALTIME
            echo "$e - $s" | bc -l >> "$out/times.$i"
        done
    done
    local busy1 own wall
    wall=$(echo "$EPOCHREALTIME - $start" | bc -l)
    times > "$out/times.after"
    busy1=$(busy_ticks)
    own=$(echo "$(seconds_in "$out/times.after") - $(seconds_in "$out/times.before")" | bc -l)
    # Never below 0: the two clocks' rounding can take it a little under.
    echo "(($busy1 - $busy0) / $(getconf CLK_TCK) - $own) / $wall" | bc -l |
        awk '{printf "%.2f\n", $1 < 0 ? 0 : $1}'
}

median() { sort -g "$1" | awk '{a[NR] = $1} END {printf "%.4f\n", a[int((NR + 1) / 2)]}'; }

# pair_ratios A B: the ratio of line j of A to line j of B for every pair j,
# as "MEDIAN LOW HIGH": their median, and the order statistics that bound
# the median ratio with at least 95% confidence, whatever the distribution
# of the ratios.  With n pairs, LOW is the d-th smallest and HIGH the d-th
# largest, d the largest rank with P(Binomial(n, 1/2) < d) <= 2.5%: the true
# median lies below LOW only if d or more ratios fell above it by chance.
pair_ratios() {
    paste "$1" "$2" | awk '{print $1 / $2}' | sort -g | awk '
        {r[NR] = $1}
        END {
            n = NR; p = 0.5 ^ n; cdf = p; d = 1
            for (k = 1; k <= n; k++) {
                p = p * (n - k + 1) / k
                if (cdf + p > 0.025) break
                cdf += p; d = k + 1
            }
            printf "%.2f %.2f %.2f\n", (n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2), r[d], r[n + 1 - d]
        }'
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

# verdict_on OTHERS SPARE "MEDIAN LOW HIGH" OP LIMIT: sets $outcome from
# the per-pair ratio's 95% interval (from pair_ratios) against OP LIMIT (OP
# is >= or <=): empty (met) when it lies wholly on the target's side,
# MISSED when wholly past it, otherwise NOT JUDGED as too noisy.  Not judged
# either when the cores other processes kept busy meanwhile, OTHERS,
# exceeded SPARE: that load can move every pair alike.
verdict_on() {
    local low high met past
    read -r _ low high <<<"$3"
    if [ "$4" = ">=" ]; then
        met=$(echo "$low >= $5" | bc -l)
        past=$(echo "$high < $5" | bc -l)
    else
        met=$(echo "$high <= $5" | bc -l)
        past=$(echo "$low > $5" | bc -l)
    fi
    if [ "$(echo "$1 > $2" | bc -l)" = 1 ]; then
        outcome="NOT JUDGED: other load above $2 cores"
    elif [ "$past" = 1 ]; then
        outcome=MISSED
    elif [ "$met" != 1 ]; then
        outcome="NOT JUDGED: too noisy, the interval holds the target"
    else
        outcome=""
    fi
}

# figures OTHERS "MEDIAN LOW HIGH": a comparison's figures, as judged prints them.
figures() {
    local med low high
    read -r med low high <<<"$2"
    printf '%s, 95%% interval %s to %s, other load %s cores' "$med" "$low" "$high" "$1"
}

# judged OTHERS SPARE RATIOS OP LIMIT A B CMD...: sets $said to the
# figures and the verdict (verdict_on) of the comparison whose pairs ran
# CMD... and gave RATIOS, those of times.A to times.B; call it right after
# that run.  A MISSED is looked at again: the same CMD... run at once for as
# many pairs, it stands only when those miss too.  When they meet the
# target the line says NOT JUDGED, since a real slowdown does not pass in a
# minute, but a slow spell of the machine does; when they are not judged,
# it gives their own reason.  Either way it gives both runs' figures.
judged() {
    local others ratios
    said="$(figures "$1" "$3") (target $4 $5)"
    verdict_on "$1" "$2" "$3" "$4" "$5"
    if [ "$outcome" = MISSED ]; then
        others=$(interleaved "${@:8}")
        ratios=$(pair_ratios "$out/times.$6" "$out/times.$7")
        said+=" MISSED; run again at once: $(figures "$others" "$ratios")"
        verdict_on "$others" "$2" "$ratios" "$4" "$5"
        [ -n "$outcome" ] || outcome="NOT JUDGED: the two runs disagree, so the machine's speed changed between them"
    fi
    case $outcome in
    MISSED) missed=1 ;;
    NOT*) unjudged=1 ;;
    esac
    [ -z "$outcome" ] || said+=" $outcome"
}

peak_kb() {
    checked "/usr/bin/time -v -o $out/time.txt $bin/stackgen < $1 > /dev/null"
    awk -F': ' '/Maximum resident/ {print $2}' "$out/time.txt"
}

line() { printf '  %-34s %8.4f s %7s MB/s' "$1" "$2" "$(rate "$3" "$2")"; }

echo "stackgen benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, medians of $runs interleaved pairs after a warm-up"
for w in random-200k empty-2m; do
    in="$out/$w.txt"
    exp="$out/$w.expected"
    bytes=$(stat -c %s "$exp")
    mb_out=$(mb "$exp")
    echo
    echo "workload $w: $(mb "$in") MB in, $mb_out MB out"
    # The targets are set for the program-heavy stream; the empty-case
    # stream shows the cost of parsing, where the output is barely larger
    # than the input.  Each comparison is judged (and run again, when
    # judged says so) before the next one runs.
    null=("$bin/stackgen < $in > /dev/null" "$bin/bench/baseline < $in > /dev/null")
    others_null=$(interleaved "${null[@]}")
    t_null=$(median "$out/times.0")
    t_base=$(median "$out/times.1")
    faster=$(pair_ratios "$out/times.1" "$out/times.0")
    said=${faster%% *}
    if [ "$w" = random-200k ]; then
        # One process at a time: it can share the other core.
        judged "$others_null" 1.0 "$faster" ">=" 20 1 0 "${null[@]}"
    fi
    said_null=$said
    pipe=("$bin/stackgen < $in | cat > /dev/null" "$bin/bench/nowork $bytes | cat > /dev/null"
        "cat $exp | cat > /dev/null")
    others_pipe=$(interleaved "${pipe[@]}")
    t_pipe=$(median "$out/times.0")
    t_floor=$(median "$out/times.1")
    t_cat=$(median "$out/times.2")
    vs_cat=$(pair_ratios "$out/times.0" "$out/times.2" | cut -d' ' -f1)
    floor=$(pair_ratios "$out/times.0" "$out/times.1")
    said=${floor%% *}
    if [ "$w" = random-200k ]; then
        # A tenth of a core of other load moved this ratio: it keeps the
        # CPUs from idling, which speeds up the no-work writer's pipe, all
        # wake-ups, more than stackgen's (bench/README.md, "Why the verdict holds").
        judged "$others_pipe" 0.05 "$floor" "<=" 1.4 0 1 "${pipe[@]}"
    fi
    line "stackgen > /dev/null" "$t_null" "$mb_out"
    echo
    line "baseline > /dev/null" "$t_base" "$mb_out"
    echo "   stackgen faster by $said_null"
    line "stackgen | cat > /dev/null" "$t_pipe" "$mb_out"
    echo
    line "no-work writer | cat > /dev/null" "$t_floor" "$mb_out"
    echo "   stackgen/no-work writer time $said"
    line "cat expected | cat > /dev/null" "$t_cat" "$mb_out"
    printf '   stackgen/cat time %s (no target: cat'"'"'s own cost varies between machines)\n' "$vs_cat"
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
