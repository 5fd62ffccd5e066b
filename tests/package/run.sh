#!/bin/sh
# Builds the Debian package from the build tree (cpack), unpacks it into a
# scratch folder as a user without root would (dpkg-deb -x), then builds
# and runs README.md's first application against it, and runs sed through
# the packaged phrasemill and its preloaded library.
# Usage: run.sh BUILD_DIR README WORK_DIR
set -eu
build=$1
readme=$2
work=$3
rm -rf "$work"
mkdir -p "$work/cpack" "$work/root" "$work/app"
(cd "$build" && cpack -G DEB -B "$work/cpack" > "$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/cpack/*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/phrasemill usr/bin/pmlrc usr/lib/libpmlrun.so usr/include/pmlrun/Run.h \
            usr/lib/cmake/Phrasemill/PhrasemillConfig.cmake; do
    [ -e "$work/root/$file" ] || { echo "the package holds no $file" >&2; exit 1; }
done

# The first application's files and output, as README.md shows them.
awk -v dir="$work/app" -v expected="$work/expected.txt" '
    /^<!-- walkthrough: file / { file = dir "/" $4; kind = "file"; next }
    /^<!-- walkthrough: output / { kind = "output"; next }
    /^<!-- / { kind = ""; next }
    kind != "" && !inblock && /^```/ { inblock = 1; if (kind == "file") { system("mkdir -p \"$(dirname \"" file "\")\""); printf "" > file } next }
    inblock && /^```/ { inblock = 0; kind = ""; next }
    inblock && kind == "file" { print > file }
    inblock && kind == "output" { print > expected }
' "$readme"
cmake -S "$work/app/hello" -B "$work/app/hello/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/root/usr" > "$work/configure.log" \
    || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$work/app/hello/build" > "$work/build.log" || { cat "$work/build.log" >&2; exit 1; }
"$work/app/hello/build/hello" > "$work/actual.txt"
cmp "$work/expected.txt" "$work/actual.txt" || { echo "the first application printed:" >&2; cat "$work/actual.txt" >&2; exit 1; }

# A program from Debian, translated through the package's own library.
cd "$work"
printf 'msgid "Usage: %%s [OPTION]... {script-only-if-no-other-script} [input-file]...\\n\\n"\nmsgstr "Aufruf (Paket): %%s ...\\n\\n"\n' > de.po
line=$("$work/root/usr/bin/phrasemill" run de.po -- sed --help | head -n 1)
[ "$line" = "Aufruf (Paket): sed ..." ] || { echo "sed through the package printed: $line" >&2; exit 1; }
echo "the package installs, builds the first application and translates sed"
