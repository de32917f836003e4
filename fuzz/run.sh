#!/usr/bin/env bash
# Fuzzes the real stackgen binary over standard input with AFL++, built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: bash fuzz/run.sh [SECONDS]   (default 60)
# Prints executions, paths, crashes and hangs; exits 1 on any crash or hang,
# leaving the inputs in fuzz/out/findings/default/{crashes,hangs}.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

for tool in afl-clang-fast++ afl-fuzz; do
    if ! command -v "$tool" >/dev/null; then
        echo "fuzz: $tool is missing (Debian package 'afl++')" >&2
        exit 2
    fi
done

out=fuzz/out
rm -rf "$out"
mkdir -p "$out"
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 AFL_QUIET=1 \
    afl-clang-fast++ -std=c++17 -O1 -g -fno-omit-frame-pointer -Wall -Wextra -Wpedantic -Werror \
    -DSTACKGEN_VERSION='"fuzz"' -DSTACKGEN_COPYRIGHT='"fuzz"' -o "$out/stackgen" src/program.cpp

export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
# -t: a run over 2 s is a hang; stackgen takes about a millisecond on these
# inputs, so only a real loop gets there on a noisy machine.
afl-fuzz -i fuzz/seeds -o "$out/findings" -x fuzz/stackgen.dict -m none -t 2000 -V "$seconds" \
    -- "$out/stackgen" > "$out/afl.log" 2>&1 || {
    echo "fuzz: afl-fuzz failed; the end of its log:" >&2
    tail -n 30 "$out/afl.log" >&2
    exit 2
}

stats="$out/findings/default/fuzzer_stats"
stat() { awk -F' *: *' -v k="$1" '$1 == k {print $2}' "$stats"; }
execs=$(stat execs_done)
paths=$(stat corpus_count)
crashes=$(stat saved_crashes)
hangs=$(stat saved_hangs)
echo "fuzz: $seconds s, $execs executions, $paths paths, $crashes crashes, $hangs hangs"
if [ "$crashes" != 0 ] || [ "$hangs" != 0 ]; then
    ls "$out/findings/default/crashes" "$out/findings/default/hangs" >&2
    exit 1
fi
