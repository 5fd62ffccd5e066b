#!/usr/bin/env bash
# Runs every measurement of pmlbench and ends with the targets:
#   1. the timed lookups (Google Benchmark, medians of repeated runs), their
#      table, then runs at 10,000 and at 100,000 originals alone whose time
#      ratios against gettext, QTranslator and std::unordered_map decide the
#      targets, and the throughput of loads on one and on two threads;
#   2. instructions per lookup, counted by callgrind (no target);
#   3. heap bytes per translation-table entry;
#   4. pmllookuptimes, the translated LoadStringA hit and miss in plain
#      timing (beside PMLBENCH; built for Windows by make bench-windows);
#   5. the translation files' operations at 1,000 to 1,000,000 entries
#      against msgmerge and msgfmt (pmlfilebench, beside PMLBENCH);
#   6. the editor dialog's long operations (pmleditbench) and the designer
#      host opening and saving a form of 100,000 entries (pmldesignerbench).
#
# Usage: bench/run.sh PMLBENCH [benchmark flags...]
#   e.g. bench/run.sh build-bench/bench/pmlbench --benchmark_filter=/10000
# COUNT_LOOKUPS (default 10000) sets how many lookups of each kind
# callgrind counts. The JSON of the timed run is kept beside PMLBENCH.
# FILEBENCH_ARGS passes flags to pmlfilebench, e.g. "--runs 5" or
# "--sizes 1000,10000,100000 --gettext-sizes 10000,100000".
set -euo pipefail

if [[ $# -lt 1 || ! -x $1 ]]; then
  echo "usage: $0 PMLBENCH [benchmark flags...]" >&2
  exit 2
fi
pmlbench=$1
shift
lookups=${COUNT_LOOKUPS:-10000}
results=$(dirname "$pmlbench")
work=$(mktemp -d "${TMPDIR:-/tmp}/pmlbench-run.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== Timed lookups"
"$pmlbench" --benchmark_out="$results/pmlbench.json" --benchmark_out_format=json "$@" | tee "$work/timed.txt"

# Each size's targets are judged on a run of that size alone. In the run of
# all sizes the peers' figures come out up to twice as high as alone
# (gettext keeps every translation it found, of every catalog, in one
# search tree; the larger corpora crowd the caches), which would flatter the
# ratios.
for size in 10000 32000 100000; do
  echo
  echo "== Timed lookups at $size originals alone, for the targets"
  "$pmlbench" --benchmark_filter="/$size\$" | grep -A 40 '^Median CPU time' | tee "$work/timed-$size.txt"
done

echo
echo "== Loads from two threads at once"
"$pmlbench" --threads | tee "$work/threads.txt"

echo
echo "== Instructions per lookup (callgrind, $lookups lookups each, 10000 originals)"
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/callgrind.out" \
  "$pmlbench" --count-instructions "$lookups" >"$work/count.txt" 2>"$work/valgrind.txt" || {
  cat "$work/count.txt" "$work/valgrind.txt" >&2
  exit 1
}
# One dump per kind of lookup, in the order counted; each names its kind in
# its description line and holds the total of its pass.
part=1
while [[ -f $work/callgrind.out.$part ]]; do
  awk -v lookups="$lookups" '
    /^desc: Trigger: Client Request: / { kind = substr($0, length("desc: Trigger: Client Request: ") + 1) }
    /^totals: / { total = $2 }
    END { if (kind != "") printf "%-32s %8.1f\n", kind, total / lookups }' "$work/callgrind.out.$part"
  part=$((part + 1))
done | tee "$work/instructions.txt"

echo
echo "== Heap per translation-table entry"
"$pmlbench" --memory | tee "$work/memory.txt"

echo
echo "== Translated LoadStringA without Google Benchmark (make bench-windows runs it under Wine too)"
"$(dirname "$pmlbench")/pmllookuptimes"

echo
# Word splitting of FILEBENCH_ARGS is wanted: it holds several flags.
# shellcheck disable=SC2086
"$(dirname "$pmlbench")/pmlfilebench" ${FILEBENCH_ARGS:-} | tee "$work/files.txt"

# Runs the Qt benchmark $2 beside PMLBENCH under the heading $1 into $3;
# a missed target shows in its lines, not in the status.
qt_bench() {
  echo
  echo "== $1"
  if [[ -x $(dirname "$pmlbench")/$2 ]]; then
    "$(dirname "$pmlbench")/$2" | tee "$3" || true
  else
    echo "$2 not built (needs Qt 6 Widgets)" | tee "$3"
  fi
}
qt_bench "Editor dialog" pmleditbench "$work/editor.txt"
qt_bench "Designer host" pmldesignerbench "$work/designer.txt"

echo
echo "== Targets"
grep -h '^target' "$work/timed-10000.txt" "$work/timed-32000.txt" "$work/timed-100000.txt" "$work/threads.txt" "$work/memory.txt" \
  "$work/files.txt" "$work/editor.txt" "$work/designer.txt"
