#!/usr/bin/env bash
# Benchmarks stackgen against `cat` on the finished output and against the
# naive scanf/printf baseline, in one run, so that only ratios matter on a
# shared, noisy machine.  Usage: bash bench/run.sh [RUNS]  (default 7)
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

# median SECONDS of `runs` timed runs of a command line, after one warm-up.
# eval keeps the timing free of a shell start-up per run.
median() {
    local cmd=$1 t=() s e
    eval "$cmd"
    for _ in $(seq "$runs"); do
        s=$EPOCHREALTIME
        eval "$cmd"
        e=$EPOCHREALTIME
        t+=("$(echo "$e - $s" | bc -l)")
    done
    printf '%s\n' "${t[@]}" | sort -g | awk '{a[NR] = $1} END {printf "%.4f", a[int((NR + 1) / 2)]}'
}

mb() { echo "scale=1; $(stat -c %s "$1") / 1000000" | bc -l; }
rate() { echo "scale=0; $1 / $2" | bc -l; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }

peak_kb() {
    /usr/bin/time -v "$bin/stackgen" < "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'
}

# The targets are set for the program-heavy stream; the empty-case stream
# shows the cost of parsing, where the output is barely larger than the input.
declare -A target_base=([random-200k]=" (target >= 25)" [empty-2m]="")
declare -A target_cat=([random-200k]=" (target <= 0.90)" [empty-2m]="")

echo "stackgen benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, median of $runs runs after a warm-up"
for w in random-200k empty-2m; do
    in="$out/$w.txt"
    exp="$out/$w.expected"
    mb_out=$(mb "$exp")
    echo
    echo "workload $w: $(mb "$in") MB in, $mb_out MB out"
    t_null=$(median "$bin/stackgen < $in > /dev/null")
    t_base=$(median "$bin/bench/baseline < $in > /dev/null")
    t_pipe=$(median "$bin/stackgen < $in | cat > /dev/null")
    t_cat=$(median "cat $exp | cat > /dev/null")
    printf '  %-34s %8.4f s %7s MB/s\n' "stackgen > /dev/null" "$t_null" "$(rate "$mb_out" "$t_null")"
    printf '  %-34s %8.4f s %7s MB/s   stackgen %sx faster%s\n' "baseline > /dev/null" "$t_base" \
        "$(rate "$mb_out" "$t_base")" "$(ratio "$t_base" "$t_null")" "${target_base[$w]}"
    printf '  %-34s %8.4f s %7s MB/s\n' "stackgen | cat > /dev/null" "$t_pipe" "$(rate "$mb_out" "$t_pipe")"
    printf '  %-34s %8.4f s %7s MB/s   stackgen/cat time %s%s\n' "cat expected | cat > /dev/null" "$t_cat" \
        "$(rate "$mb_out" "$t_cat")" "$(ratio "$t_pipe" "$t_cat")" "${target_cat[$w]}"
done

echo
echo "peak resident memory: $(peak_kb "$out/random-20k.txt") KB at 20,000 cases," \
     "$(peak_kb "$out/random-200k.txt") KB at 200,000 cases (target <= 2048, flat)"
