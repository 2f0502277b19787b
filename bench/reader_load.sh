#!/bin/sh
# Loads a 1 GB text of 20 million lines with the reader's loading code and prints the time beside
# that of `wc -l` on the same file, with the window refill and search figures.
# Usage: bench/reader_load.sh [build directory]   (default: build)
# With LEXI_BENCH_RT=1 (as root) both timings run at real-time priority, so that other work on a
# busy machine does not skew the comparison.
set -eu

build=${1:-build}
bench="$build/bench/reader_bench"
if [ ! -x "$bench" ]; then
  echo "reader_load.sh: $bench is missing; build the reader_bench target first" >&2
  exit 1
fi

text=$(mktemp /tmp/lexi_reader_load.XXXXXX)
trap 'rm -f "$text"' EXIT INT TERM

# 19,999,999 lines of 48 characters and CR LF, then a last one holding the searched word:
# 1,000,000,000 bytes.
line='A line of the benchmark text, in plain words....'
yes "$(printf '%s\r' "$line")" | head -n 19999999 > "$text"
printf 'The lantern stands on the last line.............\r\n' >> "$text"
lines=20000000
cat "$text" > /dev/null  # both timings start from a warm page cache
prio=
if [ "${LEXI_BENCH_RT:-0}" = 1 ]; then prio="chrt -f 50"; fi

now() { date +%s.%N; }
best_wc=
for run in 1 2 3 4 5; do
  start=$(now)
  $prio wc -l "$text" > /dev/null
  took=$(echo "$(now) - $start" | bc -l)
  if [ -z "$best_wc" ] || [ "$(echo "$took < $best_wc" | bc -l)" = 1 ]; then best_wc=$took; fi
done

results=$(LEXI_BENCH_TEXT="$text" LEXI_BENCH_LINES=$lines $prio "$bench" \
  --benchmark_filter='BM_LoadText|BM_RefillWindowAtTheEnd|BM_SearchWholeText' \
  --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null)
# The best real time of a benchmark's repetitions, in the unit the benchmark reports; the best of
# each side is compared, so that other work on the machine counts as little as it can.
best() {
  echo "$results" | grep "^\"$1/real_time\"" | cut -d, -f3 | sort -g | head -n 1
}

load_ms=$(best BM_LoadText)
refill_us=$(best BM_RefillWindowAtTheEnd)
search_ms=$(best BM_SearchWholeText)
wc_ms=$(echo "$best_wc * 1000" | bc -l)

printf 'text: %s bytes, %s lines\n' "$(wc -c < "$text")" "$lines"
printf 'wc -l:               %8.1f ms\n' "$wc_ms"
printf 'load (index+window): %8.1f ms   ratio to wc -l: %.2f\n' "$load_ms" \
  "$(echo "$load_ms / $wc_ms" | bc -l)"
printf 'window refill:       %8.1f us\n' "$refill_us"
printf 'search whole text:   %8.1f ms   %.0f MB/s\n' "$search_ms" \
  "$(echo "1000 / $search_ms * 1000" | bc -l)"
