#!/bin/sh
# Runs a libFuzzer program for a while, starting from its seeds:
#   run-fuzzer.sh FUZZER SEEDS WORKDIR SECONDS [LIBFUZZER OPTIONS...]
# New inputs go to WORKDIR/corpus, kept for the next run and never mixed into
# the checked-in seeds; an input that fails is saved in WORKDIR as crash-*,
# leak-*, timeout-* or oom-*. The exit status is libFuzzer's.
set -eu
fuzzer=$1
seeds=$2
work=$3
seconds=$4
shift 4

mkdir -p "$work/corpus"
status=0
# An input that takes ten seconds is a hang, whatever the machine's load.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds" || status=$?
if [ "$status" -ne 0 ]; then
  echo "$(basename "$fuzzer") failed; to debug the saved input without libFuzzer, build the target" >&2
  echo "$(basename "$fuzzer")_replay and run it on $work/<crash-, leak-, timeout- or oom- file>" >&2
fi
exit "$status"
