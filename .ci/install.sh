#!/usr/bin/env bash
# CI's `install` step: the install and removal flows of docs/packaging.md, from build/package
# (which .ci/run builds first) into scratch folders, as root and as an unprivileged user, and
# cpack's packages of them.  Each row is a few checks, one a line; any failure, a check's or a
# command's, names its row and what went wrong.
set -eEuo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

build=$PWD/build/package
S=$(mktemp -d)
trap 'rm -rf "$S"' EXIT
trap 'echo "ci: install row ($row): line $LINENO failed: $BASH_COMMAND" >&2' ERR
export HOME=$S/home # CMake expands a DESTDIR's leading ~/ from it
cp -p "$build/stackgen" "$S/program" # before any install strips a copy of it
version=$(dpkg-parsechangelog -l NEWS -S Version)
files=(bin/stackgen share/man/man1/stackgen.1.gz share/doc/stackgen/copyright share/doc/stackgen/changelog.gz)
row=""
row() { row=$1 && echo "($1) $2"; }
fail() { echo "ci: install row ($row): $*" >&2 && exit 1; }

# install_into DESTDIR PREFIX [ARG...], uninstall_from DESTDIR: the commands of docs/packaging.md
# (an empty DESTDIR is none); an install that does not end in two minutes fails.
install_into() { DESTDIR=$1 timeout 120 cmake --install "$build" --prefix "$2" "${@:3}" >/dev/null; }
uninstall_from() { DESTDIR=$1 cmake --build "$build" --target uninstall; }
# all_in PLACE, none_in PLACE: the four files are all there, as the kernel resolves PLACE, or none.
all_in() { for f in "${files[@]}"; do test -f "$1/$f" || fail "no $1/$f"; done; }
none_in() { for f in "${files[@]}"; do test ! -e "$1/$f" || fail "$1/$f is left"; done; }
# modes_are MODE TOP: every directory in TOP, and TOP, has MODE.
modes_are() {
    local other
    other=$(find "$1" -type d ! -perm "$2")
    [ -z "$other" ] || fail "directories not $2: $other"
}
# refused WANT COMMAND...: COMMAND fails and says WANT on one line of its own, alone of its output's
# indented lines (how a CMake refusal prints).
refused() {
    local out
    ! out=$("${@:2}" 2>&1) || fail "succeeded: ${*:2}"
    grep -qF -- "$1" <<<"$out" || fail "$2 did not say: $1"$'\n'"$out"
    [ "$(grep -c '^   ' <<<"$out")" -le 1 ] || fail "$2 said more than one line:"$'\n'"$out"
}
# no_comment PROGRAM: a stripped program has lost .comment too.
no_comment() { ! grep -qF .comment <<<"$(objdump -h "$1")" || fail "$1 kept .comment"; }
# packed_in DIR WANT: both of DIR's packages hold usr/WANT.
packed_in() {
    grep -q "^-.* \./usr/$2$" <<<"$(dpkg-deb -c "$1"/stackgen_*.deb)" || fail "the .deb lacks usr/$2"
    grep -qx "stackgen-$version-Linux/usr/$2" <<<"$(tar -tzf "$1"/stackgen-*.tar.gz)" || fail "the .tar.gz lacks usr/$2"
}
# no_package DIR: cpack left no package in DIR.
no_package() { [ -z "$(find "$1" -maxdepth 1 \( -name '*.deb' -o -name '*.tar.gz' \))" ] || fail "a package is left in $1"; }

row a "a staged install into a new DESTDIR under umask 077 makes its directories 0755, or as asked"
for destdir in "$S/a/new" a-relative/new; do
    (cd "$S" && umask 077 && install_into "$destdir" /usr)
    root=$S/${destdir#"$S"/} # a relative one from where the install ran
    all_in "$root/usr"
    modes_are "${root%/new}" 755
done
(umask 022 && install_into "$S/a/asked" /usr --default-directory-permissions u=rwx) # exactly, not more
all_in "$S/a/asked/usr"
modes_are "$S/a/asked" 700
grep -qF .comment <<<"$(objdump -h "$S/a/new/usr/bin/stackgen")" || fail "an install without --strip dropped .comment"

row b "a user's 0700 usr/share and their file in it: kept by the install and the uninstall"
mkdir -p "$S/b/usr/share"
echo "the user's" >"$S/b/usr/share/theirs"
chown -R 65534:65534 "$S/b/usr/share"
chmod 700 "$S/b/usr/share"
for step in install_into uninstall_from; do
    "$step" "$S/b" /usr >/dev/null
    [ "$(stat -c %a:%u "$S/b/usr/share")" = 700:65534 ] || fail "after $step, usr/share is $(stat -c %a:%u "$S/b/usr/share")"
    grep -qx "the user's" "$S/b/usr/share/theirs" || fail "after $step, the user's file changed"
done
none_in "$S/b/usr"

row c "install twice, uninstall; again; install, cpack, uninstall"
install_into "$S/c" /usr
install_into "$S/c" /usr
uninstall_from "$S/c" >/dev/null
none_in "$S/c/usr"
test ! -e "$S/c/usr/share/doc/stackgen" || fail "the uninstall left share/doc/stackgen"
refused "uninstall: nothing to remove under $S/c: removed already" uninstall_from "$S/c"
install_into "$S/c" /usr
(cd "$build" && cpack -G TGZ >/dev/null)
uninstall_from "$S/c" >/dev/null
none_in "$S/c/usr"

row d "a file deleted by hand: the uninstall names it and removes the rest; a folder at a file's place: kept, and the uninstall fails"
install_into "$S/d" /usr
rm "$S/d/usr/share/man/man1/stackgen.1.gz"
out=$(uninstall_from "$S/d")
grep -qxF -- "-- Already gone: $S/d/usr/share/man/man1/stackgen.1.gz" <<<"$out" || fail "the deleted file is not named:"$'\n'"$out"
none_in "$S/d/usr"
install_into "$S/d" /usr
rm "$S/d/usr/share/doc/stackgen/copyright"
mkdir "$S/d/usr/share/doc/stackgen/copyright"
touch "$S/d/usr/share/doc/stackgen/copyright/theirs"
refused "uninstall: cannot remove $S/d/usr/share/doc/stackgen/copyright" uninstall_from "$S/d"
test -f "$S/d/usr/share/doc/stackgen/copyright/theirs" || fail "the uninstall removed a folder at a file's place"
test ! -e "$S/d/usr/bin/stackgen" || fail "the uninstall stopped at the folder"
install_into "$S/d2" /usr
touch "$S/d2/usr/share/doc/stackgen/theirs"
uninstall_from "$S/d2" >/dev/null
test -f "$S/d2/usr/share/doc/stackgen/theirs" || fail "the uninstall removed a file of the user's in share/doc/stackgen"

row e "prefixes with a blank, a [, a \", an apostrophe and UTF-8; a ; and each ~ the shell left refused, nothing written"
for prefix in "/opt/a blank" "/opt/a[bracket" '/opt/a"quote' "/opt/O'Brien" "/opt/ütf-8 ✓"; do
    install_into "$S/e" "$prefix"
    all_in "$S/e$prefix"
    uninstall_from "$S/e" >/dev/null
    none_in "$S/e$prefix"
done
cp "$build/install_manifest.txt" "$S/manifest"
mkdir "$S/e2" "$HOME"
cd "$S/e2"
refused "DESTDIR holds a \`;\`" install_into "$S/e2/semi;colon" /usr
refused "CMAKE_INSTALL_PREFIX holds a \`;\`" install_into "" "$S/e2/semi;colon"
refused "DESTDIR holds a \`;\`, a \`\\\` or a line feed" install_into "$S/e2/line"$'\n'"feed" /usr
refused "CMAKE_INSTALL_PREFIX holds a \`;\`, a \`\\\` or a line feed" install_into "" "$S/e2/back\\slash"
tilde='the shell did not expand its ~; write $HOME in its place'
refused "CMAKE_INSTALL_PREFIX is \"~/.local\": $tilde, or put the ~ after a space, as in --prefix ~/.local: nothing" \
    install_into "" "~/.local"
refused "CMAKE_INSTALL_PREFIX is \"~nobody/x\": the shell did not expand its ~nobody; write the home folder of nobody in its place, or" \
    install_into "" "~nobody/x"
refused "DESTDIR is \"~/stage\": $tilde: nothing was installed" install_into "~/stage" /usr
refused "DESTDIR is \"~\": $tilde: nothing was installed" install_into "~" /usr
refused "DESTDIR is \"~nobody/x\": the shell did not expand its ~nobody; write the home folder of nobody in its place: nothing" \
    install_into "~nobody/x" /usr
cd "$OLDPWD"
[ -z "$(find "$S/e2" "$HOME" -mindepth 1)" ] || fail "a refused install wrote: $(find "$S/e2" "$HOME" -mindepth 1)"
cmp -s "$S/manifest" "$build/install_manifest.txt" || fail "a refused install wrote the record"

row f "--strip, --prefix / under umask 077: only under DESTDIR, 0755, no .comment; the build tree's program, a link's target kept"
mkdir "$S/f"
(cd "$S/f" && umask 077 && install_into "$S/f/d" / --strip)
all_in "$S/f/d"
[ "$(ls -A "$S/f")" = d ] || fail "the files are not under DESTDIR alone: $(ls -A "$S/f")"
modes_are "$S/f/d" 755
cmp "$build/stackgen" "$S/program" || fail "the stripped install changed the build tree's program"
no_comment "$S/f/d/bin/stackgen"
cp -p "$S/program" "$S/copy" # the same time: CMake leaves the link "Up-to-date"
rm "$S/f/d/bin/stackgen"
ln -s "$S/copy" "$S/f/d/bin/stackgen"
install_into "$S/f/d" / --strip
cmp "$S/copy" "$S/program" || fail "the stripped install wrote through a link"

row g "as uid 65534, in a build tree and a prefix of their own: install, uninstall; after root's staged install, refused"
G=$(mktemp -d)
chmod 755 "$G"
mkdir "$G/sources"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$G/sources"
chown -R 65534:65534 "$G"
as_user=(env -u DESTDIR HOME="$G" setpriv --reuid=65534 --regid=65534 --clear-groups)
if ! "${as_user[@]}" test -w "$G"; then
    echo "skipped: uid 65534 cannot reach $G, made by mktemp -d"
else
    "${as_user[@]}" cmake -S "$G/sources" -B "$G/tree" -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON >/dev/null
    "${as_user[@]}" cmake --build "$G/tree" -j2 >/dev/null
    "${as_user[@]}" cmake --install "$G/tree" --prefix "$G/home/.local" >/dev/null
    all_in "$G/home/.local"
    "${as_user[@]}" cmake --build "$G/tree" --target uninstall >/dev/null
    [ -z "$(find "$G/home" -type f)" ] || fail "the uninstall as uid 65534 left: $(find "$G/home" -type f)"
    test ! -e "$G/home/.local/share/doc/stackgen" || fail "the uninstall as uid 65534 left share/doc/stackgen"
    # root's staged install, its record then lost as in a tree of 1.11; the user's install fails
    # as it writes root's manifest, and the uninstall takes neither the user's nor root's files.
    rm "$G/tree/install_manifest.txt" "$G/tree/install_destdir.txt"
    DESTDIR=$G/stage cmake --install "$G/tree" --prefix "$G/home/.local" >/dev/null
    rm "$G/tree/install_destdir.txt"
    ! "${as_user[@]}" cmake --install "$G/tree" --prefix "$G/home/.local" >/dev/null 2>&1 || fail "the user wrote root's manifest"
    refused "uninstall: no finished install from this build tree is recorded; install again" \
        "${as_user[@]}" cmake --build "$G/tree" --target uninstall
    all_in "$G/home/.local"
    all_in "$G/stage$G/home/.local"
fi
rm -rf "$G"

row h "staged, then an uninstall pointed elsewhere: refused, naming the install's DESTDIR; the same place spelled otherwise"
mkdir -p "$S/h/P/bin"
echo "dpkg's" >"$S/h/P/bin/stackgen"
(cd "$S/h" && install_into stage "$S/h/P") # relative, from where it runs
for destdir in "" "$S/h/other" "$S/h/stage/usr" stage /; do
    refused "uninstall: the last install from this build tree used DESTDIR=$S/h/stage, not " uninstall_from "$destdir"
done
grep -qx "dpkg's" "$S/h/P/bin/stackgen" || fail "a refused uninstall removed dpkg's file"
all_in "$S/h/stage$S/h/P"
uninstall_from "$S/h//./stage/" >/dev/null
none_in "$S/h/stage$S/h/P"
rm -r "$S/h/stage"
refused "uninstall: nothing to remove under $S/h/stage: removed already" uninstall_from "$S/h//./stage/"
install_into "" "$S/h/plain"
refused "used no DESTDIR, not DESTDIR=$S/h/plain" uninstall_from "$S/h/plain"
refused "used no DESTDIR, not DESTDIR=$S/h/none/deeper" uninstall_from "$S/h/none/deeper"
all_in "$S/h/plain"
uninstall_from / >/dev/null
none_in "$S/h/plain"
install_into / "$S/h/root" # the same place as no DESTDIR
uninstall_from "" >/dev/null
none_in "$S/h/root"

row i "cpack in build/package with CMAKE_INSTALL_MODE set: copies in both packages"
for mode in REL_SYMLINK ABS_SYMLINK; do
    (cd "$build" && CMAKE_INSTALL_MODE=$mode cpack -G "DEB;TGZ" >/dev/null)
    for listing in "$(dpkg-deb -c "$build"/stackgen_"${version}"_*.deb)" "$(tar -tvzf "$build/stackgen-$version-Linux.tar.gz")"; do
        [ "$(grep -c '^-' <<<"$listing")" = 4 ] || fail "with $mode a package lacks a file:"$'\n'"$listing"
        ! grep -q '^l' <<<"$listing" || fail "with $mode a package holds links:"$'\n'"$listing"
    done
done

row j "cpack with each kind of configured directory: this build's package, or a one-line refusal and nothing written"
cmake -S . -B "$S/j" -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON >/dev/null
cmake --build "$S/j" -j2 >/dev/null
# configured DIR VALUE: $S/j configured with CMAKE_INSTALL_DIR=VALUE alone, and no package in it.
configured() {
    cmake -S . -B "$S/j" -DSTACKGEN_WERROR=ON -U 'CMAKE_INSTALL_*DIR' "-DCMAKE_INSTALL_$1=$2" >/dev/null
    rm -f "$S/j"/stackgen*.deb "$S/j"/stackgen*.tar.gz
}
cpack_j() { (cd "$S/j" && cpack -G "DEB;TGZ"); }
configured BINDIR ""
cpack_j >/dev/null
packed_in "$S/j" bin/stackgen
(umask 077 && DESTDIR=$S/j-stage cmake --install "$S/j" --prefix /usr >/dev/null)
all_in "$S/j-stage/usr"
modes_are "$S/j-stage" 755
configured DOCDIR share/doc
cmake --install "$S/j" --prefix "$S/j-doc" >/dev/null
cmake --build "$S/j" --target uninstall >/dev/null
test -d "$S/j-doc/share/doc" || fail "the uninstall removed share/doc, configured as DOCDIR"
configured DOCDIR share/doc/stackgen/
cpack_j >/dev/null
packed_in "$S/j" share/doc/stackgen/copyright
configured DOCDIR "share/doc/stackgen[1"
cpack_j >/dev/null
packed_in "$S/j" "share/doc/stackgen\[1/changelog.gz"
packed_in "$S/j" bin/stackgen
packed_in "$S/j" share/man/man1/stackgen.1.gz
configured MANDIR "$S/j-man"
refused "CMAKE_INSTALL_MANDIR is \"$S/j-man\", an absolute path, but a package holds its files under /usr; configure" cpack_j
no_package "$S/j"
configured BINDIR /usr/bin
refused "CMAKE_INSTALL_BINDIR is \"/usr/bin\", an absolute path" cpack_j
(umask 077 && DESTDIR=$S/j-abs cmake --install "$S/j" --prefix /opt >/dev/null) # an absolute one under DESTDIR alone
test -f "$S/j-abs/usr/bin/stackgen" || fail "the absolute BINDIR was not taken as written"
modes_are "$S/j-abs" 755
for value in "../../../../../../../../..$S/j-escaped" bin/../games share/doc/..; do
    configured DOCDIR "$value"
    refused "CMAKE_INSTALL_DOCDIR is \"$value\", which has a .. part; configure it relative to /usr" cpack_j
    no_package "$S/j"
done
configured DOCDIR '${CMAKE_INSTALL_PREFIX}/share/doc/stackgen'
refused 'CMAKE_INSTALL_DOCDIR is "${CMAKE_INSTALL_PREFIX}/share/doc/stackgen", which holds a $ the install would expand' cpack_j
no_package "$S/j"
test ! -e "$S/j-man" || fail "cpack wrote $S/j-man"
test ! -e "$S/j-escaped" || fail "cpack wrote $S/j-escaped"
test ! -e "/$S/j-escaped" || fail "cpack wrote /$S/j-escaped"

row k "configure refuses a configured directory with a ;, a line feed, a \\, a \" or a leading ~, in one line naming it"
configure_k() {
    rm -rf "$S/k"
    cmake -S . -B "$S/k" -DSTACKGEN_TESTS=OFF "$1"
}
refused "CMAKE_INSTALL_DOCDIR holds a \`;\`, which the install cannot take as written: configure it" configure_k "-DCMAKE_INSTALL_DOCDIR=doc;x"
refused "CMAKE_INSTALL_MANDIR holds a line feed, which the install" configure_k "-DCMAKE_INSTALL_MANDIR=man"$'\n'"x"
refused "CMAKE_INSTALL_BINDIR holds a \`\\\`, which the install" configure_k '-DCMAKE_INSTALL_BINDIR:STRING=b\in'
refused "CMAKE_INSTALL_DOCDIR holds a \`\"\`, which the install" configure_k '-DCMAKE_INSTALL_DOCDIR=doc"x'
refused 'CMAKE_INSTALL_DOCDIR holds a `~`, which the install' configure_k -DCMAKE_INSTALL_DOCDIR=~stackgen-doc
refused 'CMAKE_INSTALL_BINDIR holds a `~`, which the install' configure_k '-DCMAKE_INSTALL_BINDIR:STRING=~/bin'

row l "paths as the kernel takes them, under umask 077, each with --strip: an unmatched [ or ], a .., a .. after a link"
mkdir -p "$S/l/real/work" "$S/l/opt"
ln -s real/work "$S/l/link"
for prefix in "$S/l/opt/a[b" "$S/l/opt/c]d" "$S/l/o[p]t/w" "$S/l/opt/x/../y" "$S/l/link/../opt/z"; do
    (cd "$S/l" && umask 077 && install_into "" "$prefix" --strip) # where o[p]t would match opt as a pattern
    all_in "$prefix"
    no_comment "$prefix/bin/stackgen"
done
test -d "$S/l/real/opt/z" || fail "the .. after the link was not taken as the kernel takes it"
test ! -e "$S/l/opt/z" || fail "the .. after the link was dropped before the link"
modes_are "$S/l" 755
uninstall_from "" >/dev/null
none_in "$S/l/link/../opt/z"

row m "a DESTDIR through a link with a .., and a relative st[age: the files, 0755, and the record, where the kernel put them"
mkdir -p "$S/m/real/work" "$S/m/stage"
ln -s real/work "$S/m/link"
cp -r "$S/a/new/usr" "$S/m/stage/usr" # another install's files where the .. would lead before the link
(cd "$S/m/link" && umask 077 && install_into "$PWD/../stage" /usr)
all_in "$S/m/real/stage/usr"
modes_are "$S/m/real" 755
refused "uninstall: the last install from this build tree used DESTDIR=$S/m/real/stage, not DESTDIR=$S/m/stage" \
    uninstall_from "$S/m/stage"
uninstall_from "$S/m/link/../stage" >/dev/null
none_in "$S/m/real/stage/usr"
all_in "$S/m/stage/usr"
mkdir "$S/m/rel"
(cd "$S/m/rel" && umask 077 && install_into "st[age" /usr)
all_in "$S/m/rel/st[age/usr"
modes_are "$S/m/rel" 755

row n "an install refused by a file at a folder's place, before the copy; run again under umask 077: every directory 0755; the record of the last finished install"
mkdir -p "$S/n/usr/share/doc"
touch "$S/n/usr/share/doc/stackgen" # a file where the doc folder goes
install_into "" "$S/n/plain"
! (umask 077 && install_into "$S/n" /usr 2>/dev/null) || fail "the install over a file succeeded"
test ! -e "$S/n/usr/bin/stackgen" || fail "the install over a file copied before it failed"
refused "used no DESTDIR, not DESTDIR=$S/n" uninstall_from "$S/n"
rm "$S/n/usr/share/doc/stackgen"
(umask 077 && install_into "$S/n" /usr)
all_in "$S/n/usr"
modes_are "$S/n" 755

row o "the uninstall takes the record only when both files are of one finished install"
cp "$build/install_manifest.txt" "$S/o-manifest"
install_into "" "$S/o/plain"
cp "$S/o-manifest" "$build/install_manifest.txt" # the staged install's record, the plain install's DESTDIR
refused "uninstall: install_manifest.txt is not of the install that install_destdir.txt records; install again" uninstall_from ""
all_in "$S/o/plain"
all_in "$S/n/usr"
head -n 1 "$build/install_destdir.txt" >"$S/o-record"
cp "$S/o-record" "$build/install_destdir.txt"
refused "uninstall: install_manifest.txt is not of the install that install_destdir.txt records" uninstall_from ""
rm "$build/install_destdir.txt"
refused "uninstall: no finished install from this build tree is recorded; install again" uninstall_from ""
all_in "$S/o/plain"

row p "cpack from a build folder with a [ or a * in its path: a one-line refusal, no package, and an end"
for folder in "b[1]" "b*"; do
    cmake -S . -B "$S/p/$folder" -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON >/dev/null
    cmake --build "$S/p/$folder" -j2 >/dev/null
    refused "the build folder $S/p/$folder has a [, ], * or ? in its path, which cpack takes as a pattern" \
        timeout 120 sh -c 'cd "$1" && cpack -G "DEB;TGZ"' sh "$S/p/$folder"
    no_package "$S/p/$folder"
done

row q "cpack's check of the staged tree, on trees made by hand: a lacking file, a link, one more file, each named; the four pass"
staged_q() {
    cmake -DCPACK_TEMPORARY_DIRECTORY="$S/q" -DCPACK_PACKAGING_INSTALL_PREFIX=/usr -DCPACK_GENERATOR=DEB \
        -DCPACK_STACKGEN_BINDIR=bin -DCPACK_STACKGEN_MANDIR=share/man -DCPACK_STACKGEN_DOCDIR=share/doc/stackgen \
        -DCPACK_STACKGEN_DIR_PERMISSIONS="OWNER_READ;OWNER_WRITE;OWNER_EXECUTE" -P cmake/cpack-staged.cmake
}
cp -r "$S/a/new" "$S/q"
rm "$S/q/usr/share/man/man1/stackgen.1.gz"
refused "the DEB package would hold no regular file /usr/share/man/man1/stackgen.1.gz: nothing was packaged" staged_q
ln -s ../../../bin/stackgen "$S/q/usr/share/man/man1/stackgen.1.gz"
refused "the DEB package would hold no regular file /usr/share/man/man1/stackgen.1.gz: nothing was packaged" staged_q
rm "$S/q/usr/share/man/man1/stackgen.1.gz"
cp "$S/a/new/usr/share/man/man1/stackgen.1.gz" "$S/q/usr/share/man/man1/"
touch "$S/q/usr/share/man/man1/other"
refused "the DEB package would also hold ./usr/share/man/man1/other: nothing was packaged" staged_q
rm "$S/q/usr/share/man/man1/other"
ln -s stackgen "$S/q/usr/bin/other"
refused "the DEB package would also hold ./usr/bin/other: nothing was packaged" staged_q
rm "$S/q/usr/bin/other"
staged_q >/dev/null
[ "$(stat -c %a "$S/q" "$S/q/usr")" = $'700\n700' ] || fail "the staging directory and the prefix in it did not get the package's mode"
