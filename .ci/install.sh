#!/usr/bin/env bash
# CI's `install` step: the install and removal flows of docs/packaging.md, from build/package
# (which .ci/run builds first) into scratch folders, as root and as an unprivileged user, and
# cpack's packages of them.  A failed check names its row and what went wrong.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

build=$PWD/build/package
S=$(mktemp -d)
trap 'rm -rf "$S"' EXIT
cp -p "$build/stackgen" "$S/program" # before any install strips a copy of it
files=(bin/stackgen share/man/man1/stackgen.1.gz share/doc/stackgen/copyright share/doc/stackgen/changelog.gz)
fail() { echo "ci: install row $*" >&2 && exit 1; }
# install_into DESTDIR PREFIX [ARG...], uninstall_from DESTDIR: the commands
# of docs/packaging.md (an empty DESTDIR is none).
install_into() { DESTDIR=$1 cmake --install "$build" --prefix "$2" "${@:3}" >/dev/null; }
uninstall_from() { DESTDIR=$1 cmake --build "$build" --target uninstall; }
# all_in PLACE, none_in PLACE: the four files are all there, or none is.
all_in() { for f in "${files[@]}"; do test -f "$1/$f" || return 1; done; }
none_in() { for f in "${files[@]}"; do test ! -e "$1/$f" || return 1; done; }

echo "(a) a staged install into a new DESTDIR under umask 077 makes its directories 0755, or as asked"
for destdir in "$S/a/new" a-relative/new; do
    (cd "$S" && umask 077 && install_into "$destdir" /usr)
    root=$S/${destdir#"$S"/} # a relative one from where the install ran
    top=${root%/new}
    all_in "$root/usr" || fail "(a): DESTDIR=$destdir: the four files are not there"
    [ -z "$(find "$top" -type d ! -perm 755)" ] ||
        fail "(a): DESTDIR=$destdir: directories not 0755: $(find "$top" -type d ! -perm 755)"
done
(umask 077 && install_into "$S/a/asked" /usr --default-directory-permissions u=rwx)
all_in "$S/a/asked/usr" && [ -z "$(find "$S/a/asked" -type d ! -perm 700)" ] ||
    fail "(a): with --default-directory-permissions u=rwx, directories not 0700: $(find "$S/a/asked" -type d ! -perm 700)"

echo "(b) a user's 0700 usr/share and their file in it: kept by the install and the uninstall"
mkdir -p "$S/b/usr/share"
echo "the user's" >"$S/b/usr/share/theirs"
chown -R 65534:65534 "$S/b/usr/share"
chmod 700 "$S/b/usr/share"
for step in install_into uninstall_from; do
    "$step" "$S/b" /usr >/dev/null
    [ "$(stat -c %a:%u "$S/b/usr/share")" = 700:65534 ] && grep -qx "the user's" "$S/b/usr/share/theirs" ||
        fail "(b): after $step, usr/share is $(stat -c %a:%u "$S/b/usr/share") or the user's file changed"
done
none_in "$S/b/usr" || fail "(b): the uninstall left a file"

echo "(c) install twice, uninstall; again; install, cpack, uninstall"
install_into "$S/c" /usr
install_into "$S/c" /usr
uninstall_from "$S/c" >/dev/null || fail "(c): the uninstall after two installs failed"
none_in "$S/c/usr" && test ! -e "$S/c/usr/share/doc/stackgen" || fail "(c): the uninstall left a stackgen file"
! uninstall_from "$S/c" >/dev/null 2>&1 || fail "(c): a second uninstall succeeded"
install_into "$S/c" /usr
(cd "$build" && cpack -G TGZ >/dev/null)
uninstall_from "$S/c" >/dev/null && none_in "$S/c/usr" || fail "(c): after cpack, the uninstall left the installed files"

echo "(d) a file deleted by hand: the uninstall names it and removes the rest"
install_into "$S/d" /usr
rm "$S/d/usr/share/man/man1/stackgen.1.gz"
out=$(uninstall_from "$S/d") || fail "(d): the uninstall failed"
grep -qxF -- "-- Already gone: $S/d/usr/share/man/man1/stackgen.1.gz" <<<"$out" ||
    fail "(d): the uninstall did not name the deleted file:"$'\n'"$out"
none_in "$S/d/usr" || fail "(d): the uninstall left a file"

echo "(e) prefixes with a blank, a [, an apostrophe and UTF-8; a ; and a ~ the shell left refused, nothing written"
for prefix in "/opt/a blank" "/opt/a[bracket" "/opt/O'Brien" "/opt/ütf-8 ✓"; do
    install_into "$S/e" "$prefix" && all_in "$S/e$prefix" || fail "(e): the install with --prefix $prefix"
    uninstall_from "$S/e" >/dev/null && none_in "$S/e$prefix" || fail "(e): the uninstall with --prefix $prefix"
done
cp "$build/install_manifest.txt" "$S/manifest" && mkdir "$S/e2"
hint='its ~; write $HOME, as in --prefix "$HOME/.local", or put the ~ after a space, as in --prefix ~/.local'
for row in "DESTDIR|$S/e2/semi;colon|/usr|holds a \`;\`" "CMAKE_INSTALL_PREFIX|$S/e2|/opt/semi;colon|holds a \`;\`" \
    "CMAKE_INSTALL_PREFIX||~/.local|is \"~/.local\": the shell did not expand $hint" "DESTDIR|~/stage|/usr|is \"~/stage\": the shell did not expand $hint"; do
    IFS='|' read -r name destdir prefix want <<<"$row"
    ! out=$(cd "$S/e2" && install_into "$destdir" "$prefix" 2>&1) || fail "(e): the install with $name ${destdir:-$prefix} succeeded"
    grep -qF " $name $want" <<<"$out" || fail "(e): the refusal does not say: $name $want"$'\n'"$out"
done
[ -z "$(ls -A "$S/e2")" ] && cmp -s "$S/manifest" "$build/install_manifest.txt" || fail "(e): a refused install wrote"

echo "(f) --strip, --prefix / under umask 077: only under DESTDIR, 0755, no .comment; the build tree's program, a link's target kept"
mkdir "$S/f"
(cd "$S/f" && umask 077 && install_into "$S/f/d" / --strip)
all_in "$S/f/d" && [ "$(ls -A "$S/f")" = d ] || fail "(f): the files are not under DESTDIR alone: $(ls -A "$S/f")"
[ -z "$(find "$S/f/d" -type d ! -perm 755)" ] || fail "(f): directories not 0755: $(find "$S/f/d" -type d ! -perm 755)"
cmp "$build/stackgen" "$S/program" || fail "(f): the stripped install changed the build tree's program"
! grep -qF .comment <<<"$(objdump -h "$S/f/d/bin/stackgen")" || fail "(f): the stripped program kept .comment"
cp -p "$S/program" "$S/copy" # the same time: CMake leaves the link "Up-to-date"
rm "$S/f/d/bin/stackgen"
ln -s "$S/copy" "$S/f/d/bin/stackgen"
install_into "$S/f/d" / --strip
cmp "$S/copy" "$S/program" || fail "(f): the stripped install wrote through a link"

echo "(g) as uid 65534, in a build tree and a prefix of their own: install, uninstall"
G=$(mktemp -d)
chmod 755 "$G" && mkdir "$G/sources"
tar -c --exclude=./build --exclude=./.git . | tar -x -C "$G/sources"
chown -R 65534:65534 "$G"
as_user=(env -u DESTDIR HOME="$G" setpriv --reuid=65534 --regid=65534 --clear-groups)
if ! "${as_user[@]}" test -w "$G"; then
    echo "skipped: uid 65534 cannot reach $G, made by mktemp -d"
else
    "${as_user[@]}" sh -c "cmake -S '$G/sources' -B '$G/tree' -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON >/dev/null &&
        cmake --build '$G/tree' -j2 >/dev/null && cmake --install '$G/tree' --prefix '$G/home/.local' >/dev/null" ||
        fail "(g): the build or the install as uid 65534 failed"
    all_in "$G/home/.local" || fail "(g): the install as uid 65534 did not land"
    "${as_user[@]}" cmake --build "$G/tree" --target uninstall >/dev/null || fail "(g): the uninstall as uid 65534 failed"
    [ -z "$(find "$G/home" -type f)" ] && test ! -e "$G/home/.local/share/doc/stackgen" ||
        fail "(g): the uninstall as uid 65534 left: $(find "$G/home" -type f)"
fi
rm -rf "$G"

echo "(h) staged, then an uninstall pointed elsewhere: refused, naming the install's DESTDIR; the same place spelled otherwise"
mkdir -p "$S/h/P/bin"
echo "dpkg's" >"$S/h/P/bin/stackgen"
(cd "$S/h" && install_into stage "$S/h/P") # relative, from where it runs
for destdir in "" "$S/h/other" "$S/h/stage/usr" stage; do
    ! out=$(uninstall_from "$destdir" 2>&1) || fail "(h): an uninstall with DESTDIR=$destdir succeeded"
    grep -qF "uninstall: the last install from this build tree used DESTDIR=$S/h/stage, not " <<<"$out" ||
        fail "(h): the refusal with DESTDIR=$destdir does not name the install's:"$'\n'"$out"
done
grep -qx "dpkg's" "$S/h/P/bin/stackgen" && all_in "$S/h/stage$S/h/P" || fail "(h): a refused uninstall removed files"
uninstall_from "$S/h//./stage/" >/dev/null && none_in "$S/h/stage$S/h/P" || fail "(h): the uninstall with DESTDIR=$S/h//./stage/"
install_into "" "$S/h/plain"
! uninstall_from "$S/h/plain" >/dev/null 2>&1 && all_in "$S/h/plain" || fail "(h): after a plain install, an uninstall with a DESTDIR"
uninstall_from "" >/dev/null && none_in "$S/h/plain" || fail "(h): the uninstall of a plain install"

echo "(i) cpack in build/package with CMAKE_INSTALL_MODE set: copies in both packages"
version=$(dpkg-parsechangelog -l NEWS -S Version)
for mode in REL_SYMLINK ABS_SYMLINK; do
    (cd "$build" && CMAKE_INSTALL_MODE=$mode cpack -G "DEB;TGZ" >/dev/null) || fail "(i): cpack with $mode failed"
    for listing in "$(dpkg-deb -c "$build"/stackgen_"${version}"_*.deb)" "$(tar -tvzf "$build/stackgen-$version-Linux.tar.gz")"; do
        [ "$(grep -c '^-' <<<"$listing")" = 4 ] && ! grep -q '^l' <<<"$listing" ||
            fail "(i): with $mode a package holds links or lacks a file:"$'\n'"$listing"
    done
done

echo "(j) cpack with each kind of configured directory: this build's package, or a refusal and nothing written"
cmake -S . -B "$S/j" -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON >/dev/null
cmake --build "$S/j" -j2 >/dev/null
for row in "BINDIR||usr/bin/stackgen" "DOCDIR|share/doc/stackgen/|usr/share/doc/stackgen/copyright" \
    "MANDIR|$S/j-man|CMAKE_INSTALL_MANDIR is \"$S/j-man\", which names no place under /usr" \
    "DOCDIR|../../../../../../../../../$S/j-escaped|CMAKE_INSTALL_DOCDIR is \"../" \
    'DOCDIR|${CMAKE_INSTALL_PREFIX}/share/doc/stackgen|CMAKE_INSTALL_DOCDIR is "${CMAKE_INSTALL_PREFIX}/share/doc/stackgen"'; do
    IFS='|' read -r dir value want <<<"$row"
    cmake -S . -B "$S/j" -DSTACKGEN_WERROR=ON -U 'CMAKE_INSTALL_*DIR' "-DCMAKE_INSTALL_$dir=$value" >/dev/null
    rm -f "$S/j"/stackgen*.deb "$S/j"/stackgen*.tar.gz
    if [[ $want = usr/* ]]; then
        (cd "$S/j" && cpack -G "DEB;TGZ" >/dev/null) || fail "(j): cpack with CMAKE_INSTALL_$dir=$value failed"
        grep -q "^-.* \./$want$" <<<"$(dpkg-deb -c "$S/j"/stackgen_*.deb)" &&
            grep -qx "stackgen-$version-Linux/$want" <<<"$(tar -tzf "$S/j"/stackgen-*.tar.gz)" ||
            fail "(j): with CMAKE_INSTALL_$dir=$value a package lacks $want"
    else
        ! out=$(cd "$S/j" && cpack -G "DEB;TGZ" 2>&1) || fail "(j): cpack with CMAKE_INSTALL_$dir=$value succeeded"
        grep -qF -- "$want" <<<"$out" && [ "$(grep -c "^   " <<<"$out")" = 1 ] || fail "(j): cpack with CMAKE_INSTALL_$dir=$value did not say in one line: $want"$'\n'"$out"
        [ -z "$(ls "$S/j" | grep -E '[.](deb|tar[.]gz)$')" ] || fail "(j): cpack with CMAKE_INSTALL_$dir=$value left a package"
    fi
done
test ! -e "$S/j-man" && test ! -e "$S/j-escaped" && test ! -e "/$S/j-escaped" || fail "(j): cpack wrote outside the build tree"
