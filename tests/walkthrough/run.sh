#!/bin/sh
# Runs README.md's "A first application" as a new user types it: every
# block marked "walkthrough: run" as commands, every block marked
# "walkthrough: file PATH" written to PATH first, in the order of the text,
# in a scratch folder where "phrasemill" is the source tree and HOME is the
# scratch folder's own. Then the program's output must be the block marked
# "walkthrough: output".
# Usage: run.sh README SOURCE_DIR WORK_DIR [SYSTEM PROGRAM [PHRASEMILL]]
# SYSTEM "windows" runs the blocks marked "walkthrough-windows: run" instead
# of the "walkthrough: run" ones, with the same files; PROGRAM is the shell
# command that runs the built program (./hello/build/hello when not given).
# SYSTEM "run" runs the section "Translating programs you did not build"
# instead, its blocks marked "walkthrough-run:" (files, commands, output),
# with PHRASEMILL, the built tool, installed as the first section installs
# it ($HOME/phrasemill/bin).
set -eu
readme=$1
source_dir=$2
work=$3
system=${4:-}
program=${5:-./hello/build/hello}
run_marker="walkthrough:"
[ "$system" = windows ] && run_marker="walkthrough-windows:"
[ "$system" = run ] && run_marker="walkthrough-run:"

rm -rf "$work"
mkdir -p "$work/home"
ln -s "$source_dir" "$work/phrasemill"
if [ "$system" = run ]; then
    mkdir -p "$work/home/phrasemill/bin"
    ln -s "$6" "$work/home/phrasemill/bin/phrasemill"
fi

# The marker names the block that follows; the block runs from its opening
# fence to the next fence.
awk -v script="$work/walkthrough.sh" -v expected="$work/expected.txt" -v run_marker="$run_marker" \
    -v mode="$system" '
    /^<!-- walkthrough(-windows|-run)?: / {
        kind = $3; file = $4
        if (($2 == "walkthrough-run:") != (mode == "run"))
            kind = "skip"
        else if (kind == "run" && $2 != run_marker)
            kind = "skip"
        next
    }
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
    inblock && kind == "skip" { next }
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

# A Windows program ends its lines with CR LF.
HOME="$work/home" sh -c "$program" | tr -d '\r' > actual.txt
if ! cmp -s expected.txt actual.txt; then
    echo "the program printed:" >&2
    cat actual.txt >&2
    echo "but the README shows:" >&2
    cat expected.txt >&2
    exit 1
fi
echo "the README's walk-through ran and printed what it shows"
