#!/bin/sh
# Runs README.md's "A first application" as a new user types it: every
# block marked "walkthrough: run" as commands, every block marked
# "walkthrough: file PATH" written to PATH first, in the order of the text,
# in a scratch folder where "phrasemill" is the source tree and HOME is the
# scratch folder's own. Then the program's output must be the block marked
# "walkthrough: output".
# Usage: run.sh README SOURCE_DIR WORK_DIR
set -eu
readme=$1
source_dir=$2
work=$3

rm -rf "$work"
mkdir -p "$work/home"
ln -s "$source_dir" "$work/phrasemill"

# The marker names the block that follows; the block runs from its opening
# fence to the next fence.
awk -v script="$work/walkthrough.sh" -v expected="$work/expected.txt" '
    /^<!-- walkthrough: / { kind = $3; file = $4; next }
    kind != "" && !inblock && /^```/ {
        inblock = 1
        if (kind == "file")
            printf "mkdir -p \"$(dirname \"%s\")\"\ncat > \"%s\" <<'\''PML_WALKTHROUGH_EOF'\''\n", file, file > script
        next
    }
    inblock && /^```/ {
        if (kind == "file")
            print "PML_WALKTHROUGH_EOF" > script
        else if (kind == "run")
            runs++
        inblock = 0
        kind = ""
        next
    }
    inblock { if (kind == "output") print > expected; else print > script }
    END {
        if (runs == 0 || inblock) { print "no complete walk-through found" > "/dev/stderr"; exit 1 }
    }
' "$readme"
if [ ! -s "$work/expected.txt" ]; then
    echo "the walk-through shows no output" >&2
    exit 1
fi

cd "$work"
echo "--- the walk-through's commands:"
cat walkthrough.sh
echo "---"
HOME="$work/home" sh -e walkthrough.sh

HOME="$work/home" "$work/hello/build/hello" > actual.txt
if ! cmp -s expected.txt actual.txt; then
    echo "the program printed:" >&2
    cat actual.txt >&2
    echo "but the README shows:" >&2
    cat expected.txt >&2
    exit 1
fi
echo "the README's walk-through ran and printed what it shows"
