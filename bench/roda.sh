#!/usr/bin/env bash
# Runs every benchmark in a process of its own, so that each one's pico_MiB (the peak resident
# memory of the process) is that benchmark's own peak. Give the build folder (default: build);
# further arguments go to the benchmark program (--benchmark_repetitions=5 ...).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build}
[ $# -gt 0 ] && shift
programa=$build/bench/calvisto_bench
cmake --build "$build" -j "$(nproc)" --target calvisto_bench >/dev/null
for nome in $("$programa" --benchmark_list_tests); do
    # One core, as the figures are given for one.
    taskset -c 0 "$programa" --benchmark_filter="^${nome}\$" "$@" 2>/dev/null | grep "^${nome}"
done
