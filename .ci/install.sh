#!/usr/bin/env bash
# CI's `install` step: the install and removal flows of docs/packaging.md, from build/ci-package
# (which .ci/run builds first) into scratch folders, as root and as an unprivileged user, and
# cpack's packages of them.  Each row is a few checks, one a line; any failure, a check's or a
# command's, names its row and what went wrong.  The rows run in a mount namespace of their own
# in which all but the scratch folder and build/ci-package is read-only, so that even a slip in the
# code under test writes nowhere else.  .ci/promises.md names the row that holds each promise.
set -eEuo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

build=$PWD/build/ci-package
if [ "${1:-}" != --inside ]; then
    S=$(mktemp -d)
    trap 'rm -rf "$S"' EXIT
    chmod 755 "$S" # uid 65534 builds in it
    # A user whose home lies in the scratch folder, for the ~user spellings CMake would expand.
    if ! id stackgen-tilde >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin stackgen-tilde
    fi
    usermod --home "$S/tilde-home" stackgen-tilde
    unshare --mount --propagation private bash "$0" --inside "$S"
    exit
fi
S=$2
mount --bind "$S" "$S"
mount --bind "$build" "$build"
mount -o remount,bind,ro /
export TMPDIR=$S/tmp HOME=$S/home # CMake expands a DESTDIR's leading ~/ from HOME
mkdir "$TMPDIR"
trap 'echo "ci: install row ($row): line $LINENO failed: $BASH_COMMAND" >&2' ERR
cp -p "$build/stackgen" "$S/program" # before any install strips a copy of it
version=$(dpkg-parsechangelog -l NEWS -S Version)
arch=$(dpkg --print-architecture)
files=(bin/stackgen share/man/man1/stackgen.1.gz share/doc/stackgen/copyright share/doc/stackgen/changelog.gz)
row=""
row() {
    row=$1
    echo "($1) $2"
}
fail() {
    echo "ci: install row ($row): $*" >&2
    exit 1
}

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
# says LINE COMMAND...: COMMAND fails, and LINE is a whole line of its output, less the indent of a
# CMake refusal, and the only indented one (a CMake refusal is one line).
says() {
    local out
    ! out=$("${@:2}" 2>&1) || fail "succeeded: ${*:2}"
    grep -qxF -- "$1" <<<"$(sed 's/^   //' <<<"$out")" || fail "$2 did not say, as a whole line:"$'\n'"$1"$'\n'"$out"
    [ "$(grep -c '^   ' <<<"$out")" -le 1 ] || fail "$2 said more than one line:"$'\n'"$out"
}
# no_comment PROGRAM: a stripped program has lost .comment too.
no_comment() { ! grep -qF .comment <<<"$(objdump -h "$1")" || fail "$1 kept .comment"; }
# packed_in DIR WANT: both of DIR's packages hold usr/WANT.
packed_in() {
    grep -q "^-.* \./usr/$2$" <<<"$(dpkg-deb -c "$1"/stackgen_*.deb)" || fail "the .deb lacks usr/$2"
    grep -qx "stackgen-$version-Linux/usr/$2" <<<"$(tar -tzf "$1"/stackgen-*.tar.gz)" || fail "the .tar.gz lacks usr/$2"
}
# tree DIR [ARG...]: a build tree of stackgen alone in DIR, configured with ARG....
tree() {
    cmake -S . -B "$1" -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON "${@:2}" >/dev/null
    cmake --build "$1" -j2 >/dev/null
}
# no_package DIR: cpack left no package in DIR.
no_package() { [ -z "$(find "$1" -maxdepth 1 \( -name '*.deb' -o -name '*.tar.gz' \))" ] || fail "a package is left in $1"; }
# untouched DIR...: nothing is in DIR (each made empty before a refused command).
untouched() { [ -z "$(find "$@" -mindepth 1)" ] || fail "a refused command wrote: $(find "$@" -mindepth 1)"; }
nothing=": nothing was installed"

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

row c "install twice, uninstall, naming each path removed; again; install, cpack, uninstall"
install_into "$S/c" /usr
install_into "$S/c" /usr
echo "rewritten since" >"$S/c/usr/share/doc/stackgen/copyright" # a regular file still, whoever wrote it
out=$(uninstall_from "$S/c")
for f in "${files[@]}" share/doc/stackgen; do
    grep -qxF -- "-- Removed: $S/c/usr/$f" <<<"$out" || fail "the uninstall did not name $f:"$'\n'"$out"
done
none_in "$S/c/usr"
test ! -e "$S/c/usr/share/doc/stackgen" || fail "the uninstall left share/doc/stackgen"
says "uninstall: nothing to remove under $S/c: removed already: nothing was removed" uninstall_from "$S/c"
install_into "$S/c" /usr
(cd "$build" && cpack -G TGZ >/dev/null)
test -f "$build/install_record_Unspecified.txt" || fail "cpack's staging install did not record itself apart"
uninstall_from "$S/c" >/dev/null
none_in "$S/c/usr"

row d "what stands at a file's place after the install: gone is named, a folder, a link or a FIFO kept and named, the rest removed; a rerun finishes"
install_into "$S/d" /usr
rm "$S/d/usr/share/man/man1/stackgen.1.gz"
out=$(uninstall_from "$S/d")
grep -qxF -- "-- Already gone: $S/d/usr/share/man/man1/stackgen.1.gz" <<<"$out" || fail "the deleted file is not named:"$'\n'"$out"
none_in "$S/d/usr"
install_into "$S/d" /usr
rm "$S/d/usr/share/doc/stackgen/copyright" "$S/d/usr/bin/stackgen" "$S/d/usr/share/man/man1/stackgen.1.gz"
mkdir "$S/d/usr/share/doc/stackgen/copyright"
touch "$S/d/usr/share/doc/stackgen/copyright/theirs" "$S/d/theirs"
ln -s ../../theirs "$S/d/usr/bin/stackgen"
mkfifo "$S/d/usr/share/man/man1/stackgen.1.gz"
says "uninstall: $S/d/usr/share/doc/stackgen/copyright is not what the install put there, so it was kept" uninstall_from "$S/d"
out=$(uninstall_from "$S/d" 2>&1 || true)
for f in bin/stackgen share/man/man1/stackgen.1.gz; do
    grep -qxF "uninstall: $S/d/usr/$f is not what the install put there, so it was kept" <<<"$out" || fail "$f is not named:"$'\n'"$out"
done
test -f "$S/d/usr/share/doc/stackgen/copyright/theirs" || fail "the uninstall removed a folder at a file's place"
test -L "$S/d/usr/bin/stackgen" || fail "the uninstall removed a link at a file's place"
test -p "$S/d/usr/share/man/man1/stackgen.1.gz" || fail "the uninstall removed a FIFO at a file's place"
test -f "$S/d/theirs" || fail "the uninstall removed what a link at a file's place leads to"
test ! -e "$S/d/usr/share/doc/stackgen/changelog.gz" || fail "the uninstall stopped at the folder"
rm -r "$S/d/usr/share/doc/stackgen/copyright" "$S/d/usr/bin/stackgen" "$S/d/usr/share/man/man1/stackgen.1.gz"
install_into "$S/d2" /usr
touch "$S/d2/usr/share/doc/stackgen/.theirs"
uninstall_from "$S/d2" >/dev/null
test -f "$S/d2/usr/share/doc/stackgen/.theirs" || fail "the uninstall removed a file of the user's in share/doc/stackgen"
install_into "$S/d3" /usr
mount --bind -o ro "$S/d3/usr/share/man/man1" "$S/d3/usr/share/man/man1" # root may remove anything else
says "uninstall: cannot remove $S/d3/usr/share/man/man1/stackgen.1.gz: Read-only file system" uninstall_from "$S/d3"
umount "$S/d3/usr/share/man/man1"
out=$(uninstall_from "$S/d3") # the record was kept, and the rerun finishes
grep -qxF -- "-- Removed: $S/d3/usr/share/man/man1/stackgen.1.gz" <<<"$out" || fail "the rerun did not remove the rest:"$'\n'"$out"
none_in "$S/d3/usr"

row e "prefixes and DESTDIRs with a blank, a [, a \", an apostrophe, a | and & and UTF-8; a ; and each ~ the shell left refused, nothing written"
for prefix in "/opt/a blank" "/opt/a[bracket" '/opt/a"quote' "/opt/O'Brien" "/opt/ütf-8 ✓"; do
    install_into "$S/e" "$prefix"
    all_in "$S/e$prefix"
    uninstall_from "$S/e" >/dev/null
    none_in "$S/e$prefix"
done
for destdir in "$S/e/a blank|pipe&and]" "$S/e/trailing blank " "$S/e/cr"$'\r'; do
    install_into "$destdir" /usr
    all_in "$destdir/usr"
    uninstall_from "$destdir" >/dev/null
    none_in "$destdir/usr"
done
cp "$build/install_record.txt" "$S/record"
mkdir "$S/e2" "$HOME" "$S/tilde-home"
cd "$S/e2"
semi="holds a \`;\`, a \`\\\` or a line feed, which CMake does not take as written$nothing"
says "DESTDIR $semi" install_into "$S/e2/semi;colon" /usr
says "CMAKE_INSTALL_PREFIX $semi" install_into "" "$S/e2/semi;colon"
says "DESTDIR $semi" install_into "$S/e2/line"$'\n'"feed" /usr
says "CMAKE_INSTALL_PREFIX $semi" install_into "" "$S/e2/back\\slash"
tilde='the shell did not expand its ~; write $HOME in its place'
user='the shell did not expand its ~stackgen-tilde; write the home folder of stackgen-tilde in its place'
says "CMAKE_INSTALL_PREFIX is \"~/.local\": $tilde, or put the ~ after a space, as in --prefix ~/.local$nothing" \
    install_into "" "~/.local"
says "CMAKE_INSTALL_PREFIX is \"~stackgen-tilde/x\": $user, or put the ~ after a space, as in --prefix ~stackgen-tilde/x$nothing" \
    install_into "" "~stackgen-tilde/x"
says "DESTDIR is \"~/stage\": $tilde$nothing" install_into "~/stage" /usr
says "DESTDIR is \"~\": $tilde$nothing" install_into "~" /usr
out=$(install_into "~" /usr 2>&1 || true)
grep -A1 -xF "   DESTDIR is \"~\": $tilde$nothing" <<<"$out" | tail -n 1 | grep -q '^Call Stack' ||
    fail "the refusal is followed by more than its line:"$'\n'"$out"
says "DESTDIR is \"~stackgen-tilde/x/y\": $user$nothing" install_into "~stackgen-tilde/x/y" /usr
cd "$OLDPWD"
untouched "$S/e2" "$HOME" "$S/tilde-home"
cmp -s "$S/record" "$build/install_record.txt" || fail "a refused install wrote the record"

row f "--strip, --prefix / under umask 077: only under DESTDIR, 0755, no .comment; the build tree's program kept"
mkdir "$S/f"
(cd "$S/f" && umask 077 && install_into "$S/f/d" / --strip)
all_in "$S/f/d"
[ "$(ls -A "$S/f")" = d ] || fail "the files are not under DESTDIR alone: $(ls -A "$S/f")"
modes_are "$S/f/d" 755
cmp "$build/stackgen" "$S/program" || fail "the stripped install changed the build tree's program"
no_comment "$S/f/d/bin/stackgen"

row g "as uid 65534, from a git archive of HEAD in a folder with a ', a \$, a & and ( ), in a build tree and a prefix of their own: install, uninstall; after root's install, refused before the copy"
G=$S/g
sources="$G/it's \$x & (y)" # which the shell of a make rule would take apart
mkdir -p "$sources"
git archive HEAD | tar -x -C "$sources"
chown -R 65534:65534 "$G"
as_user=(env -u DESTDIR HOME="$G" setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_user[@]}" test -w "$G" || fail "uid 65534 cannot write $G"
"${as_user[@]}" cmake -S "$sources" -B "$G/tree" -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON >/dev/null
"${as_user[@]}" cmake --build "$G/tree" -j2 >/dev/null
"${as_user[@]}" cmake --install "$G/tree" --prefix "$G/home/.local" >/dev/null
all_in "$G/home/.local"
"${as_user[@]}" cmake --build "$G/tree" --target uninstall >/dev/null
[ -z "$(find "$G/home" -type f)" ] || fail "the uninstall as uid 65534 left: $(find "$G/home" -type f)"
test ! -e "$G/home/.local/share/doc/stackgen" || fail "the uninstall as uid 65534 left share/doc/stackgen"
# root's staged install then writes root's record and manifest; the user's install is refused
# before it copies, and the uninstall takes root's record only with root's DESTDIR.
DESTDIR=$G/stage cmake --install "$G/tree" --prefix "$G/home/.local" >/dev/null
[ "$(stat -c %u "$G/tree/install_record.txt")" = 0 ] || fail "root's install kept the user's record as the user's"
"${as_user[@]}" cmake --install "$G/tree" --prefix "$G/home/.local" >/dev/null # over root's record, renamed
"${as_user[@]}" cmake --build "$G/tree" --target uninstall >/dev/null
rm "$G/tree/install_manifest.txt" # so that root's install makes CMake's manifest root's too
DESTDIR=$G/stage cmake --install "$G/tree" --prefix "$G/home/.local" >/dev/null
says "$G/tree/install_manifest.txt, a record of the install, cannot be written by this user$nothing" \
    "${as_user[@]}" cmake --install "$G/tree" --prefix "$G/home/.local"
[ -z "$(find "$G/home" -type f)" ] || fail "the refused install as uid 65534 wrote: $(find "$G/home" -type f)"
says "uninstall: the last install from this build tree used DESTDIR=$G/stage, not none: nothing was removed" \
    "${as_user[@]}" cmake --build "$G/tree" --target uninstall
all_in "$G/stage$G/home/.local"

row h "staged, then an uninstall pointed elsewhere: refused, naming the install's DESTDIR; the same place spelled otherwise"
mkdir -p "$S/h/P/bin"
echo "dpkg's" >"$S/h/P/bin/stackgen"
(cd "$S/h" && install_into stage "$S/h/P") # relative, from where it runs
for destdir in "" "$S/h/other" "$S/h/stage/usr" stage /; do
    given=$(cd "$build" && realpath -m "${destdir:-/}")
    [ "$given" != / ] || given=
    says "uninstall: the last install from this build tree used DESTDIR=$S/h/stage, not ${given:+DESTDIR=}${given:-none}: nothing was removed" \
        uninstall_from "$destdir"
done
grep -qx "dpkg's" "$S/h/P/bin/stackgen" || fail "a refused uninstall removed dpkg's file"
all_in "$S/h/stage$S/h/P"
uninstall_from "$S/h//./stage/" >/dev/null
none_in "$S/h/stage$S/h/P"
rm -r "$S/h/stage"
says "uninstall: nothing to remove under $S/h/stage: removed already: nothing was removed" uninstall_from "$S/h//./stage/"
install_into "" "$S/h/plain"
says "uninstall: the last install from this build tree used no DESTDIR, not DESTDIR=$S/h/plain: nothing was removed" uninstall_from "$S/h/plain"
says "uninstall: the last install from this build tree used no DESTDIR, not DESTDIR=$S/h/none/deeper: nothing was removed" uninstall_from "$S/h/none/deeper"
all_in "$S/h/plain"
uninstall_from / >/dev/null
none_in "$S/h/plain"
says "uninstall: nothing to remove under /: removed already: nothing was removed" uninstall_from ""
install_into / "$S/h/root" # the same place as no DESTDIR
uninstall_from "" >/dev/null
none_in "$S/h/root"

row i "cpack in the build folder with CMAKE_INSTALL_MODE set: copies in both packages, each entry with its mode"
for mode in REL_SYMLINK ABS_SYMLINK; do
    (cd "$build" && CMAKE_INSTALL_MODE=$mode cpack -G "DEB;TGZ" >/dev/null)
    for listing in "$(dpkg-deb -c "$build"/stackgen_"${version}"_*.deb)" "$(tar -tvzf "$build/stackgen-$version-Linux.tar.gz")"; do
        [ "$(grep -c '^-' <<<"$listing")" = 4 ] || fail "with $mode a package lacks a file:"$'\n'"$listing"
        ! grep -q '^l' <<<"$listing" || fail "with $mode a package holds links:"$'\n'"$listing"
        ! grep -v -e '^drwxr-xr-x .*/$' -e '^-rwxr-xr-x .*/bin/stackgen$' -e '^-rw-r--r-- .*[.]gz$' -e '^-rw-r--r-- .*/copyright$' \
            <<<"$(awk '{print $1, $6}' <<<"$listing")" || fail "a package entry has another mode:"$'\n'"$listing"
    done
done
[ "$(dpkg-deb -f "$build/stackgen_${version}_$arch.deb" Section)" = utils ] || fail "the .deb is not in the section utils"
rm "$build/stackgen_${version}_$arch.deb" "$build/stackgen-$version-Linux.tar.gz"
(cd "$build" && cpack >/dev/null) # both, by default
test -f "$build/stackgen_${version}_$arch.deb" || fail "plain cpack made no .deb"
test -f "$build/stackgen-$version-Linux.tar.gz" || fail "plain cpack made no .tar.gz"
out=$(cd "$build" && cpack --config CPackSourceConfig.cmake 2>&1 || true)
[ "$(grep -A2 '^  stackgen has no cpack source package' <<<"$out")" = "  stackgen has no cpack source package: make the release tarball with

    git archive --format=tar.gz --prefix=stackgen-$version/ -o stackgen-$version.tar.gz HEAD" ] || fail "cpack's source package is not refused so:"$'\n'"$out"
! grep -q "would also hold\|Error copying\|CPack: - package" <<<"$out" || fail "cpack went on with a source package:"$'\n'"$out"

row j "cpack with each kind of configured directory: this build's package, or a one-line refusal, an earlier package removed, nothing written"
tree "$S/j"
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
DESTDIR=$S/j-stage cmake --build "$S/j" --target uninstall >/dev/null
none_in "$S/j-stage/usr"
configured DOCDIR share/doc
cmake --install "$S/j" --prefix "$S/j-doc" >/dev/null
cmake --build "$S/j" --target uninstall >/dev/null
test -d "$S/j-doc/share/doc" || fail "the uninstall removed share/doc, configured as DOCDIR"
configured DOCDIR share/doc/stackgen/
cpack_j >/dev/null
packed_in "$S/j" share/doc/stackgen/copyright
configured DOCDIR share/doc/a..b # a .. that is no part
cpack_j >/dev/null
packed_in "$S/j" share/doc/a..b/copyright
configured BINDIR n # which CMake's if() takes as false
cmake --install "$S/j" --prefix "$S/j-n" >/dev/null
test -f "$S/j-n/n/stackgen" || fail "a BINDIR of n was not taken as written"
cmake --build "$S/j" --target uninstall >/dev/null
configured DOCDIR "share/doc/stackgen[1"
cpack_j >/dev/null
packed_in "$S/j" "share/doc/stackgen\[1/changelog.gz"
packed_in "$S/j" bin/stackgen
packed_in "$S/j" share/man/man1/stackgen.1.gz
configured DOCDIR "share/doc/a blank"$'\r' # CMake drops the carriage return
cmake --install "$S/j" --prefix "$S/j-blank" >/dev/null
test -f "$S/j-blank/share/doc/a blank/copyright" || fail "no copyright where CMake puts a DOCDIR with a blank and a carriage return"
cmake --build "$S/j" --target uninstall >/dev/null
none_in "$S/j-blank"
test ! -e "$S/j-blank/share/doc/a blank/copyright" || fail "the uninstall left the copyright of a DOCDIR with a blank"
relative="configure it relative to /usr, without a .. part"
configured DOCDIR "share/./doc//stackgen/" # as a package holds it
cpack_j >/dev/null
packed_in "$S/j" share/doc/stackgen/copyright
cmake -S . -B "$S/j" -DSTACKGEN_WERROR=ON -DCMAKE_INSTALL_BINDIR=/usr/bin -DCMAKE_INSTALL_DOCDIR=share/.. >/dev/null
rm "$S/j"/stackgen*.deb "$S/j"/stackgen*.tar.gz
says "CMAKE_INSTALL_BINDIR is \"/usr/bin\", an absolute path, but a package holds its files under /usr; $relative" cpack_j # the first
says "CMAKE_INSTALL_BINDIR is \"/usr/bin\", an absolute path, but a package holds its files under /usr; $relative" \
    sh -c 'cd "$1" && cpack -G DEB -B "$1/out*"' sh "$S/j" # before the output folder
cmake -S . -B "$S/j" -DSTACKGEN_WERROR=ON -U 'CMAKE_INSTALL_*DIR' -UDPKG_SHLIBDEPS -DCMAKE_IGNORE_PATH="/usr/bin;/bin" >/dev/null
(cd "$S/j" && cpack -G DEB >/dev/null)
[ "$(dpkg-deb -f "$S/j/stackgen_${version}_$arch.deb" Depends)" = libc6 ] || fail "without dpkg-shlibdeps, Depends is not libc6"
cmake -S . -B "$S/j" -DSTACKGEN_WERROR=ON -UDPKG_SHLIBDEPS -UCMAKE_IGNORE_PATH >/dev/null
configured MANDIR "$S/j-man"
echo "an earlier run's" >"$S/j/stackgen_${version}_$arch.deb"
says "CMAKE_INSTALL_MANDIR is \"$S/j-man\", an absolute path, but a package holds its files under /usr (stackgen_${version}_$arch.deb of an earlier run was removed); $relative" cpack_j
no_package "$S/j"
configured BINDIR /usr/bin
says "CMAKE_INSTALL_BINDIR is \"/usr/bin\", an absolute path, but a package holds its files under /usr; $relative" cpack_j
(umask 077 && DESTDIR=$S/j-abs cmake --install "$S/j" --prefix /opt >/dev/null) # an absolute one under DESTDIR alone
test -f "$S/j-abs/usr/bin/stackgen" || fail "the absolute BINDIR was not taken as written"
modes_are "$S/j-abs" 755
for value in "../../../../../../../../..$S/j-escaped" bin/../games share/doc/..; do
    configured DOCDIR "$value"
    says "CMAKE_INSTALL_DOCDIR is \"$value\", which has a .. part; $relative" cpack_j
    no_package "$S/j"
done
test ! -e "$S/j-man" || fail "cpack wrote $S/j-man"
test ! -e "$S/j-escaped" || fail "cpack wrote $S/j-escaped"
test ! -e "/$S/j-escaped" || fail "cpack wrote /$S/j-escaped"

row k "configure refuses a configured directory with a ;, a line feed, a \\, a \", a $ or a leading ~, in one line naming it"
configure_k() {
    rm -rf "$S/k"
    cmake -S . -B "$S/k" -DSTACKGEN_TESTS=OFF "$@"
}
taken="which the install cannot take as written: configure it without one"
says "CMAKE_INSTALL_DOCDIR holds a \`;\`, $taken" configure_k "-DCMAKE_INSTALL_DOCDIR=doc;x"
says "CMAKE_INSTALL_MANDIR holds a line feed, $taken" configure_k "-DCMAKE_INSTALL_MANDIR=man"$'\n'"x"
says "CMAKE_INSTALL_BINDIR holds a \`\\\`, $taken" configure_k '-DCMAKE_INSTALL_BINDIR:STRING=b\in'
says "CMAKE_INSTALL_DOCDIR holds a \`\"\`, $taken" configure_k '-DCMAKE_INSTALL_DOCDIR=doc"x'
says "CMAKE_INSTALL_DOCDIR holds a \`\$\`, $taken" configure_k '-DCMAKE_INSTALL_DOCDIR=${CMAKE_INSTALL_DATAROOTDIR}/doc/stackgen'
says "CMAKE_INSTALL_BINDIR holds a \`\$\`, $taken" configure_k '-DCMAKE_INSTALL_BINDIR=bin${suffix}'
says "CMAKE_INSTALL_DOCDIR holds a \`~\`, $taken" configure_k -DCMAKE_INSTALL_DOCDIR=~stackgen-doc
says "CMAKE_INSTALL_BINDIR holds a \`~\`, $taken" configure_k '-DCMAKE_INSTALL_BINDIR:STRING=~/bin'
configure_k -DCMAKE_INSTALL_DOCDIR=share/doc/stackgen~1 >/dev/null # a ~ that does not lead
! out=$(configure_k -DCMAKE_IGNORE_PATH="/usr/bin;/bin" -DCMAKE_MAKE_PROGRAM="$(command -v make)" \
    -DCMAKE_CXX_COMPILER="$(command -v c++)" 2>&1) || fail "configure without gzip succeeded"
grep -qF "Could not find GZIP using the following names: gzip" <<<"$out" || fail "configure without gzip did not say so:"$'\n'"$out"
configure_k '-DCMAKE_INSTALL_BINDIR=b\in' >/dev/null # untyped, CMake takes the \ as /
[ "$(sed -n 's/^CMAKE_INSTALL_BINDIR:PATH=//p' "$S/k/CMakeCache.txt")" = b/in ] || fail "an untyped \\ was not taken as /"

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

row m "a DESTDIR through a link with a .., and a relative st[age]: the files, 0755, and the record, where the kernel put them"
mkdir -p "$S/m/real/work" "$S/m/stage"
ln -s real/work "$S/m/link"
cp -r "$S/a/new/usr" "$S/m/stage/usr" # another install's files where the .. would lead before the link
(cd "$S/m/link" && umask 077 && install_into "$PWD/../stage" /usr)
all_in "$S/m/real/stage/usr"
modes_are "$S/m/real" 755
says "uninstall: the last install from this build tree used DESTDIR=$S/m/real/stage, not DESTDIR=$S/m/stage: nothing was removed" \
    uninstall_from "$S/m/stage"
uninstall_from "$S/m/link/../stage" >/dev/null
none_in "$S/m/real/stage/usr"
all_in "$S/m/stage/usr"
mkdir "$S/m/rel"
(cd "$S/m/rel" && umask 077 && install_into "st[age]" /usr)
all_in "$S/m/rel/st[age]/usr"
modes_are "$S/m/rel" 755

row n "a file at a folder's place refuses the install in one line before any folder is made; run again under umask 077: every directory 0755; the record of the last finished install"
mkdir -p "$S/n/usr/share/doc"
touch "$S/n/usr/share/doc/stackgen" # a file where the doc folder goes
install_into "" "$S/n-plain"
says "$S/n/usr/share/doc/stackgen is not a folder, where the install needs one$nothing" install_into "$S/n" /usr
[ "$(cd "$S/n" && find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./usr ./usr/share ./usr/share/doc ./usr/share/doc/stackgen " ] ||
    fail "the refused install made: $(cd "$S/n" && find .)"
says "uninstall: the last install from this build tree used no DESTDIR, not DESTDIR=$S/n: nothing was removed" uninstall_from "$S/n"
rm "$S/n/usr/share/doc/stackgen"
(umask 077 && install_into "$S/n" /usr)
all_in "$S/n/usr"
modes_are "$S/n" 755

row o "the uninstall takes only a whole record of a finished install, and never through a link"
install_into "" "$S/o/plain"
cp "$build/install_record.txt" "$S/o-record"
head -n 1 "$S/o-record" >"$build/install_record.txt"
says "uninstall: install_record.txt is no record of an install; install again from this tree, then uninstall: nothing was removed" uninstall_from ""
rm "$build/install_record.txt"
ln -s "$S/o-record" "$build/install_record.txt"
says "uninstall: no finished install from this build tree is recorded; install again from this tree, then uninstall: nothing was removed" uninstall_from ""
rm "$build/install_record.txt"
printf '%s\n%s\n' "$S/n" "0123" >"$build/install_destdir.txt" # as an older version recorded it
says "uninstall: no finished install from this build tree is recorded; install again from this tree, then uninstall: nothing was removed" uninstall_from ""
rm "$build/install_destdir.txt"
mkfifo "$build/install_record.txt"
says "uninstall: no finished install from this build tree is recorded; install again from this tree, then uninstall: nothing was removed" \
    timeout 20 sh -c 'cmake --build "$1" --target uninstall' sh "$build"
rm "$build/install_record.txt"
all_in "$S/o/plain"
all_in "$S/n/usr"
cp "$S/o-record" "$build/install_record.txt"
uninstall_from "" >/dev/null
none_in "$S/o/plain"

row p "cpack from a build folder with a [ or a * in its path: a one-line refusal, no package, and an end"
for folder in "b[1]" "b*"; do
    tree "$S/p/$folder"
    says "the build folder $S/p/$folder has a \`${folder:1:1}\` in its path, which cpack cannot take as written; build in, or give cpack -B, a folder whose path has none" \
        timeout 120 sh -c 'cd "$1" && cpack -G "DEB;TGZ"' sh "$S/p/$folder"
    no_package "$S/p/$folder"
done
row q "what the copy left, checked after it: a lacking file or a link is named and nothing recorded; cpack's staged tree made by hand: one more file named, the four pass"
staged_q() {
    cmake -DCPACK_TEMPORARY_DIRECTORY="$S/q" -DCPACK_PACKAGING_INSTALL_PREFIX=/usr -DCPACK_GENERATOR=DEB \
        -DCPACK_STACKGEN_BINDIR=bin -DCPACK_STACKGEN_MANDIR=share/man -DCPACK_STACKGEN_DOCDIR=share/doc/stackgen \
        -DCPACK_STACKGEN_DIR_PERMISSIONS="OWNER_READ;OWNER_WRITE;OWNER_EXECUTE" -P cmake/cpack-staged.cmake
}
after_q() { # the install's step after the copy, with a plan of one file
    env mode= prefix= bindir= mandir= docdir= objcopy= build="$S/q-build" record=r manifest=m \
        plan="DESTDIR "$'\n'"f $1" sh cmake/install.sh
}
cp -r "$S/a/new" "$S/q"
mkdir "$S/q-build"
says "the copy put no regular file at $S/q/usr/lacking: the install is not recorded" after_q "$S/q/usr/lacking"
ln -s bin/stackgen "$S/q/usr/link"
says "the copy put no regular file at $S/q/usr/link: the install is not recorded" after_q "$S/q/usr/link"
rm "$S/q/usr/link"
untouched "$S/q-build"
touch "$S/q/usr/share/man/man1/other"
says "the DEB package would also hold ./usr/share/man/man1/other: nothing was packaged" staged_q
rm "$S/q/usr/share/man/man1/other"
ln -s stackgen "$S/q/usr/bin/other"
says "the DEB package would also hold ./usr/bin/other: nothing was packaged" staged_q
rm "$S/q/usr/bin/other"
staged_q >/dev/null
[ "$(stat -c %a "$S/q" "$S/q/usr")" = $'700\n700' ] || fail "the staging directory and the prefix in it did not get the package's mode"

row r "cpack refused in an output folder with a ?, a ; or a *: names the output folder, and removes only this build's own package there, by its name"
mkdir -p "$S/r/v1/out" "$S/r/v?/out"
for f in "v1/out/stackgen_${version}_$arch.deb" "v1/out/stackgen-$version-Linux.tar.gz" "v?/out/stackgen_${version}_other.deb" \
    "v?/out/stackgen_${version}_$arch.deb"; do
    echo "an earlier run's" >"$S/r/$f"
done
cpack_r() { (cd "$build" && cpack -G "$1" -B "$2"); }
none="which cpack cannot take as written; build in, or give cpack -B, a folder whose path has none"
says "the output folder $S/r/v?/out, given to cpack -B, has a \`?\` in its path, ${none/;/ (stackgen_${version}_$arch.deb of an earlier run was removed);}" \
    cpack_r DEB "$S/r/v?/out"
test -f "$S/r/v1/out/stackgen_${version}_$arch.deb" || fail "a refused cpack removed another folder's .deb"
test -f "$S/r/v?/out/stackgen_${version}_other.deb" || fail "a refused cpack removed another architecture's .deb"
test ! -e "$S/r/v?/out/stackgen_${version}_$arch.deb" || fail "a refused cpack kept this build's .deb of an earlier run"
says "the output folder $S/r/a;b, given to cpack -B, has a \`;\` in its path, $none" cpack_r TGZ "$S/r/a;b"
says "the output folder $S/r/out*, given to cpack -B, has a \`*\` in its path, $none" cpack_r "DEB;TGZ" "$S/r/out*"
out=$(cpack_r TGZ "$S/r/line"$'\n'"feed" 2>&1 || true)
grep -qF "feed, given to cpack -B, has a line feed in its path" <<<"$out" || fail "a line feed in the output folder is not named:"$'\n'"$out"
test -f "$S/r/v1/out/stackgen-$version-Linux.tar.gz" || fail "a refused cpack removed another folder's .tar.gz"
[ "$(ls "$S/r")" = $'v1\nv?' ] || fail "a refused cpack wrote: $(ls "$S/r")"

row s "a prefix through a link re-pointed after the install: the uninstall removes the install's own files, not those now behind the link"
mkdir -p "$S/s/releases/1" "$S/s/releases/2"
ln -s releases/1 "$S/s/current"
install_into "" "$S/s/current"
ln -sfn releases/2 "$S/s/current"
cp -r "$S/s/releases/1/." "$S/s/releases/2" # another install's files, now behind the link
uninstall_from "" >/dev/null
none_in "$S/s/releases/1"
all_in "$S/s/releases/2"

row t "a link to a user's folder or a FIFO at a file's place: refused in one line before anything is written; a link-mode install replaces its own links"
mkdir -p "$S/t/usr/bin" "$S/t/users"
ln -s "$S/t/users" "$S/t/usr/bin/stackgen"
says "$S/t/usr/bin/stackgen is a link, where the install puts a file$nothing" install_into "$S/t" /usr --strip
untouched "$S/t/users"
rm "$S/t/usr/bin/stackgen"
mkfifo "$S/t/usr/bin/stackgen"
says "$S/t/usr/bin/stackgen is not a regular file, where the install puts one$nothing" install_into "$S/t" /usr
test ! -e "$S/t/usr/share" || fail "a refused install made usr/share"
for mode in ABS_SYMLINK REL_SYMLINK; do # again, over its own links
    CMAKE_INSTALL_MODE=$mode install_into "$S/t2" /usr
done
test -L "$S/t2/usr/bin/stackgen" || fail "the link-mode install made no link"
ln -sfn "$S/t2/nowhere" "$S/t2/usr/share/man/man1/stackgen.1.gz" # its own link, led nowhere since
uninstall_from "$S/t2" >/dev/null
none_in "$S/t2/usr"
test ! -L "$S/t2/usr/bin/stackgen" || fail "the uninstall left the link-mode install's link"
cmp "$build/stackgen" "$S/program" || fail "the link-mode uninstall changed the build tree's program"

row u "a relative prefix with a DESTDIR, under umask 077 with --strip: the prefix made absolute from where it runs, under DESTDIR, 0755, no .comment"
mkdir "$S/u"
(cd "$S/u" && umask 077 && install_into "$S/u/st" rel --strip)
all_in "$S/u/st$S/u/rel"
[ "$(ls -A "$S/u")" = st ] || fail "the install wrote outside DESTDIR: $(ls -A "$S/u")"
modes_are "$S/u/st" 755
no_comment "$S/u/st$S/u/rel/bin/stackgen"
uninstall_from "$S/u/st" >/dev/null
none_in "$S/u/st$S/u/rel"

row v "a prefix, a configured directory or a link that leads out of DESTDIR, and a // under one: refused in one line, nothing written"
mkdir -p "$S/v/st2" "$S/v/elsewhere"
ln -s ../elsewhere "$S/v/st2/usr"
says "$S/v/outside lies outside DESTDIR $S/v/st$nothing" install_into "$S/v/st" /../outside
says "$S/v/elsewhere/bin lies outside DESTDIR $S/v/st2$nothing" install_into "$S/v/st2" /usr
says "//opt/bin begins with //, which CMake refuses under a DESTDIR$nothing" install_into "$S/v/st3" //opt
says "$S/v/stX lies outside DESTDIR $S/v/st$nothing" install_into "$S/v/st" /../stX # a name that begins with DESTDIR's
says "$S/v/st lies outside DESTDIR $S/v/stlong$nothing" install_into "$S/v/stlong" /../st # DESTDIR's name begins with it
mkdir -p "$S/v/st5" "$S/v/else/bin" "$S/v/else/share/man/man1" "$S/v/else/share/doc/stackgen"
ln -s ../else "$S/v/st5/usr" # to a tree whose folders are all there
says "$S/v/else/bin/stackgen lies outside DESTDIR $S/v/st5$nothing" install_into "$S/v/st5" /usr
install_into "" "/$S/v/net" # a // without DESTDIR
all_in "$S/v/net"
uninstall_from "" >/dev/null
rm -r "$S/v/net"
tree "$S/v/tree" -DCMAKE_INSTALL_DOCDIR=../../doc
says "$S/v/doc lies outside DESTDIR $S/v/st4$nothing" sh -c 'DESTDIR="$1/st4" cmake --install "$1/tree" --prefix /usr' sh "$S/v"
[ "$(ls -A "$S/v")" = $'else\nelsewhere\nst2\nst5\ntree' ] || fail "a refused install wrote: $(ls -A "$S/v")"
untouched "$S/v/elsewhere"
[ -z "$(find "$S/v/else" -type f)" ] || fail "a refused install wrote in $S/v/else"

row w "records that read back: a DESTDIR through a link to a folder with a line feed or a \\, a relative one from such a folder; a record that is a link refused"
mkdir -p "$S/w/a"$'\n'"b" "$S/w/c\\cb"
ln -s "$S/w/a"$'\n'"b" "$S/w/lf"
ln -s "$S/w/c\\cb" "$S/w/bs"
for destdir in "$S/w/lf" "$S/w/bs"; do
    install_into "$destdir" /usr
    all_in "$destdir/usr"
    out=$(uninstall_from "$destdir")
    none_in "$destdir/usr"
done
grep -qxF -- "-- Removed: $S/w/c\\cb/usr/share/doc/stackgen/changelog.gz" <<<"$out" || fail "the uninstall cut a line:"$'\n'"$out"
(cd "$S/w/a"$'\n'"b" && install_into st /usr)
all_in "$S/w/a"$'\n'"b/st/usr"
uninstall_from "$S/w/lf/st" >/dev/null
none_in "$S/w/a"$'\n'"b/st/usr"
echo "theirs" >"$S/w/theirs"
theirs() { ln -s "$S/w/theirs" "$1"; }
# not_regular FILE MAKE [ARG...]: with the build folder's FILE put aside and `MAKE PATH` making something
# else at its place, the install with ARG... is refused, naming it; FILE is put back after.
not_regular() {
    mv "$build/$1" "$S/w/saved"
    "$2" "$build/$1"
    says "$build/$1, a record of the install, is not a regular file$nothing" install_into "$S/w/st" /usr "${@:3}"
    rm "$build/$1"
    mv "$S/w/saved" "$build/$1"
}
not_regular install_record.txt theirs
not_regular install_manifest.txt theirs
not_regular install_manifest_Unspecified.txt theirs --component Unspecified
grep -qx theirs "$S/w/theirs" || fail "the install wrote through a record that is a link"
not_regular install_manifest.txt mkfifo
unwritable() { # the install, with the build folder read-only, is refused, naming CMake's manifest
    mount --bind -o ro "$build" "$build"
    says "$build/install_manifest.txt, a record of the install, cannot be written by this user$nothing" install_into "$S/w/st" /usr
    umount "$build"
}
unwritable
mv "$build/install_manifest.txt" "$S/w/saved" # none yet, in a folder that cannot be written
unwritable
mv "$S/w/saved" "$build/install_manifest.txt"
test ! -e "$S/w/st" || fail "a refused install made its DESTDIR"

row x "what the environment holds beside DESTDIR changes no install; old logs are not read; CMake's manifest lists the four files"
mkdir "$S/x"
prefix=$S/x/other plan=x mode=u=rwx bindir=/x STACKGEN_SCRATCH_PREFIX=$S/x/scratch STACKGEN_CPACK_STAGING=1 install_into "$S/x/st" /usr
all_in "$S/x/st/usr"
modes_are "$S/x/st" 755
[ "$(ls -A "$S/x")" = st ] || fail "the environment moved the install: $(ls -A "$S/x")"
[ "$(cat "$build/install_manifest.txt")" = "$(printf '/usr/%s\n' "${files[@]}")" ] || fail "CMake's manifest is not the four files"
echo "$S/x/st/usr/bin/stackgen" >"$build/install-log-1.txt"
uninstall_from "$S/x/st" >/dev/null
rm "$build/install-log-1.txt"
none_in "$S/x/st/usr"

row y "cpack with a tool missing, or not the one it names, or one that does not run: one line naming it and its Debian package, no package"
cpack_y() { (cd "$build" && cpack -G TGZ -D "CPACK_STACKGEN_$1=$2"); }
rm -f "$build/stackgen-$version-Linux.tar.gz"
says "the TGZ package needs gzip (Debian package gzip), which was not found when this build was configured; install it and configure again" \
    cpack_y GZIP ""
says "the TGZ package needs gzip (Debian package gzip), but /bin/true is not gzip; install it and configure again" cpack_y GZIP /bin/true
says "the TGZ package needs GNU tar (Debian package tar), but $S/none does not run: No such file or directory; install it and configure again" \
    cpack_y TAR "$S/none"
test ! -e "$build/stackgen-$version-Linux.tar.gz" || fail "a refused cpack left a .tar.gz"

row z "the plan's and the uninstall's edges: a link that no longer leads to a folder, a FIFO where a folder goes, names of 255 bytes and longer, links in the path after the install"
mkdir -p "$S/z/usr/share" "$S/z/real"
ln -s "$S/z/missing" "$S/z/dangling"
says "$S/z/dangling is a link to no folder, where the install needs one$nothing" install_into "$S/z/dangling" /usr
test ! -e "$S/z/missing" || fail "the install made what a dangling link names"
mkfifo "$S/z/usr/share/man"
says "$S/z/usr/share/man is not a folder, where the install needs one$nothing" timeout 60 sh -c 'DESTDIR="$1" cmake --install "$2" --prefix /usr' sh "$S/z" "$build"
rm "$S/z/usr/share/man"
touch "$S/z/file"
ln -s file "$S/z/filelink"
says "$S/z/filelink is a link to no folder, where the install needs one$nothing" install_into "" "$S/z/filelink/x"
says "$S/z/file is not a folder, where the install needs one$nothing" install_into "" "$S/z/real/../file/x"
long=$(printf 'n%.0s' $(seq 255))
install_into "" "$S/z/$long/$long" # 255 bytes a name, and over 256 in all
all_in "$S/z/$long/$long"
uninstall_from "" >/dev/null
says "$S/z/${long}x is longer than the kernel takes$nothing" install_into "" "$S/z/${long}x"
deep=$S/z/deep # to 4067 bytes, so that the manual page's path is 4096 with its NUL 4097
while [ $((${#deep} + 256)) -le 3900 ]; do deep=$deep/$long; done
rest=$((4067 - ${#deep} - 2))
deep=$deep/$(printf 'd%.0s' $(seq $((rest / 2))))/$(printf 'e%.0s' $(seq $((rest - rest / 2))))
says "$deep/${files[1]} is longer than the kernel takes$nothing" install_into "" "$deep"
test ! -e "$S/z/deep" || fail "a refused install made $S/z/deep"
install_into "" "$S/z/p"
mv "$S/z/p/bin" "$S/z/real/bin"
ln -s ../real/bin "$S/z/p/bin"
rm "$S/z/p/share/man/man1/stackgen.1.gz"
ln -s "$S/z/missing" "$S/z/p/share/man/man1/stackgen.1.gz"
mv "$S/z/p/share/doc/stackgen" "$S/z/real/doc"
ln -s ../../../real/doc "$S/z/p/share/doc/stackgen"
rm "$S/z/real/doc/"*
out=$(uninstall_from "" 2>&1 || true)
kept="uninstall: $S/z/p/share/man/man1/stackgen.1.gz is not what the install put there, so it was kept"
for line in "uninstall: $S/z/p/bin/stackgen: a link now stands in its path, so it was kept" "$kept" \
    "uninstall: $S/z/p/share/doc/stackgen/copyright: a link now stands in its path, so it was kept"; do
    grep -qxF -- "$line" <<<"$out" || fail "the uninstall did not say:"$'\n'"$line"$'\n'"$out"
done
! grep -F "$S/z/p/share/doc/stackgen " <<<"$out" || fail "the uninstall named the doc folder's link:"$'\n'"$out"
test -f "$S/z/real/bin/stackgen" || fail "the uninstall removed a file through a link in its path"
test -L "$S/z/p/share/doc/stackgen" || fail "the uninstall removed the link at the doc folder's place"

row za "cpack with a NEWS whose first entry has no valid date: refused, no package"
mkdir "$S/za"
cp -r cmake "$S/za/cmake"
sed '0,/^ -- /s/^ -- .*/ -- someone <someone@example.invalid>  no date/' NEWS >"$S/za/NEWS"
rm -f "$build/stackgen-$version-Linux.tar.gz"
! out=$(cd "$build" && env -u SOURCE_DATE_EPOCH cpack -G TGZ -D CPACK_PROJECT_CONFIG_FILE="$S/za/cmake/cpack-config.cmake" 2>&1) || fail "cpack took a NEWS without a date"
grep -qxF "  the first entry of NEWS has no valid date line ' -- NAME <ADDRESS> Day, DD" <<<"$out" || # as CMake wraps it
    fail "cpack did not say that NEWS has no valid date:"$'\n'"$out"
test ! -e "$build/stackgen-$version-Linux.tar.gz" || fail "cpack made a .tar.gz without a release date"
