#!/bin/sh
# Configures, builds and tests the import-slot variants with another
# compiler in a scratch tree.
# Usage: run-variants.sh COMPILER SOURCE_DIR SCRATCH_DIR MAKE_PROGRAM GENERATOR [cmake options...]
# Exits with 77 (skipped) when COMPILER is not installed.
set -eu
compiler=$1 source=$2 scratch=$3 make_program=$4 generator=$5
shift 5

if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "$compiler is not installed; the variants built with it are skipped"
    exit 77
fi
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$source" -B "$scratch" -G "$generator" -DCMAKE_MAKE_PROGRAM="$make_program" \
      -DCMAKE_CXX_COMPILER="$compiler" "$@"
cmake --build "$scratch" -j "$jobs"
cd "$scratch"
ctest --output-on-failure -j "$jobs"
