#!/usr/bin/env bash
# CI's `install` step: the packager's install and removal from build/package,
# as docs/packaging.md gives them, in a scratch directory.  Run as root by
# .ci/run, which builds the package preset first.  Each spelling of a place
# reaches the place the kernel takes it to, and its log, and no other; what
# cannot be logged or installed as planned (CMake's link modes too) is
# refused before anything is written, a configured directory with a `$`, a
# `..` part or a leading `//` is refused at configure, and whatever else
# CMake makes of one, the log names what it wrote; no environment variable
# of our own changes an install; an install whose log could not be read or
# written fails before it copies; installs take the log in turn, and one as
# a user after root's finishes; the uninstall removes what the install put
# there and nothing else, each directory after what it holds, and keeps the
# log while any path it lists may still be the install's.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

build=$PWD/build/package
scratch=$PWD/build/install-check
S=$scratch

# What the checks compare: every path below the scratch directory with its
# type, mode and link target, one a line.
snapshot() { (cd "$scratch" && find . -printf '%y %m %p -> %l\n' | LC_ALL=C sort); }
# with_destdir DESTDIR COMMAND...: runs COMMAND with DESTDIR, or without one
# when DESTDIR is `-`.
with_destdir() {
    local destdir=$1
    shift
    if [ "$destdir" = - ]; then env -u DESTDIR "$@"; else DESTDIR="$destdir" "$@"; fi
}
install_into() { with_destdir "$1" timeout 300 cmake --install "$build" --prefix "$2" >/dev/null; }
# The uninstall runs as whoever $as (empty: root) names.
as=()
uninstall_from() { with_destdir "$1" "${as[@]}" cmake --build "$build" --target uninstall; }
install_failed() {
    echo "ci: $*" >&2
    return 1
}
package_tree() { ls "$build" | grep -vx install_manifest.txt; }
# paths_below DIR: the paths below DIR (`.` first), sorted, on one line.
paths_below() { (cd "$1" && find . | LC_ALL=C sort | tr '\n' ' '); }
# log_of DESTDIR: build/package's log of installs into DESTDIR.
log_of() { echo "$build/install-log-$(printf %s "$(realpath -m -- "$1")" | md5sum | cut -d' ' -f1).txt"; }
# other_tree DIR [SOURCES]: a build tree of its own at DIR, configured from
# SOURCES (the checkout), holding what build/package built, for an install
# that needs a build tree other than build/package.
other_tree() {
    cmake -S "${2:-.}" -B "$1" -DSTACKGEN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
    cp "$build/stackgen" "$build/stackgen.1.gz" "$build/copyright" "$build/changelog.gz" "$1/"
}
# configure [-DCMAKE_INSTALL_<dir>=...]...: build/package with those
# install directories, the others as GNUInstallDirs has them.
configure() {
    cmake --preset package -DSTACKGEN_WERROR=ON -UCMAKE_INSTALL_BINDIR -UCMAKE_INSTALL_MANDIR \
        -UCMAKE_INSTALL_DOCDIR "$@" >/dev/null
}
# installed_in PREFIX: the four files are in the place PREFIX, in the install
# directories of $bindir, $mandir and $docdir.
bindir=bin mandir=share/man docdir=share/doc/stackgen
installed_in() {
    test -x "$1/$bindir/stackgen" && test -f "$1/$mandir/man1/stackgen.1.gz" &&
        test -f "$1/$docdir/copyright" && test -f "$1/$docdir/changelog.gz"
}

# left_as_before BEFORE DESTDIR: the scratch directory holds what the
# snapshot BEFORE lists, but for directories that an install into DESTDIR
# (`-`: none) made on the way to DESTDIR itself, which it leaves, 0755.
left_as_before() {
    local root=/ line path
    [ "$2" = - ] || root=$(realpath -m -- "$2")
    [ -z "$(LC_ALL=C comm -23 <(echo "$1") <(snapshot))" ] ||
        install_failed "the uninstall removed what it did not install:$(diff <(echo "$1") <(snapshot))"
    while IFS= read -r line; do
        path=${line#d 755 ./}
        path=$scratch/${path% -> }
        [[ $line == "d 755 ./"*" -> " && $root/ == "$path/"* ]] ||
            install_failed "the uninstall left what it installed:$(diff <(echo "$1") <(snapshot))"
    done < <(LC_ALL=C comm -13 <(echo "$1") <(snapshot))
}

# round_trip DESTDIR PREFIX UNINSTALL-DESTDIR LANDS: two installs under umask
# 077 with DESTDIR (`-`: none) and PREFIX put the four files into LANDS, the
# place the kernel takes that spelling to, and every directory they make is
# 0755; the uninstall given UNINSTALL-DESTDIR (a relative one is taken from
# build/package) leaves the scratch directory and build/package as they
# were, and a second one fails.
round_trip() {
    local before tree made out
    echo "round trip: DESTDIR=$1 --prefix $2, uninstalled with DESTDIR=$3"
    before=$(snapshot) tree=$(package_tree)
    (umask 077 && install_into "$1" "$2" && install_into "$1" "$2")
    installed_in "$4" || install_failed "the files are not in $4"
    made=$(LC_ALL=C comm -13 <(echo "$before") <(snapshot) | awk '$1 == "d" && $2 != 755')
    [ -z "$made" ] || install_failed "directories the install made are not 0755: $made"
    out=$(uninstall_from "$3")
    ! grep -F -- "-- Already gone" <<<"$out" || install_failed "the uninstall took a path twice, or lost one"
    left_as_before "$before" "$1"
    [ "$(package_tree)" = "$tree" ] || install_failed "the uninstall left build/package changed"
    ! uninstall_from "$3" >/dev/null 2>&1 || install_failed "a second uninstall succeeded"
}

# refused DESTDIR PREFIX WHY: the install fails with a line that says WHY,
# and writes nothing, neither in the scratch directory nor a log.
refused() {
    local before tree out
    echo "refused: DESTDIR=$1 --prefix $2"
    before=$(snapshot) tree=$(package_tree)
    ! out=$(with_destdir "$1" timeout 300 cmake --install "$build" --prefix "$2" 2>&1) ||
        install_failed "the install succeeded"
    grep -F -- "$3" <<<"$out" || install_failed "the install did not say '$3':"$'\n'"$out"
    [ "$(snapshot)" = "$before" ] || install_failed "a refused install wrote:$(diff <(echo "$before") <(snapshot))"
    [ "$(package_tree)" = "$tree" ] || install_failed "a refused install changed build/package"
}

# A failed run may have left a file it made immutable, or a mount.
if [ -e "$S" ]; then
    ! mountpoint -q "$S/full" || umount "$S/full"
    chattr -R -i "$S" 2>/dev/null || true
fi
rm -rf "$S" "$build"/install-log-*.txt
configure
mkdir -p "$S/existing/usr/bin" "$S/t/real/work" "$S/target"
ln -s real/work "$S/t/work"
ln -s target "$S/link"
install_into "$S/t/stage" /usr

# Spellings of a place: `..` after a link (with another install beside the
# place it would reach as text), `//`, a trailing `/`, a link to a DESTDIR
# and its target, a `..` after a directory that does not exist, relative
# ones, and bytes CMake lists and scripts take apart.
round_trip "$S/new/sp ace|&;x" /usr "$S/new/sp ace|&;x" "$S/new/sp ace|&;x/usr"
round_trip build/install-check/new/relative /usr ../install-check/new/relative "$S/new/relative/usr"
round_trip "$S/existing" /usr "$S/existing" "$S/existing/usr"
round_trip "$S/t/work/../stage" /usr "$S/t/work/../stage" "$S/t/real/stage/usr"
round_trip "$S/t/work/../stage" /usr "$S/t/real/stage" "$S/t/real/stage/usr"
round_trip "/$S/d" /usr "$S/d/" "$S/d/usr"
round_trip "$S/link" /usr "$S/target" "$S/target/usr"
round_trip "$S/target/" /usr "$S/link" "$S/target/usr"
round_trip "$S/none/../d" /usr "$S/d" "$S/d/usr"
round_trip "$S/d" "/opt/my;prefix" "$S/d" "$S/d/opt/my;prefix"
round_trip "$S/d" "/opt/my[prefix" "$S/d" "$S/d/opt/my[prefix"
round_trip "$S/d" "/usr/../opt" "$S/d" "$S/d/opt"
round_trip "$S/existing" "/usr/bin/../local" "$S/existing" "$S/existing/usr/local"
round_trip "$S/d" rel/prefix "$S/d" "$S/d$(pwd -P)/rel/prefix"
round_trip "$S/cr"$'\r' /usr "$S/cr"$'\r' "$S/cr"$'\r/usr'
round_trip - "$S/t/work/../p" - "$S/t/real/p"
round_trip - build/install-check/t/work/../p / "$S/t/real/p"
round_trip - "$S/t/none/../p" - "$S/t/p"

# Every place the install writes is checked as the kernel takes it: a line
# feed or `\` reached through a link, a place outside DESTDIR (through the
# prefix or a link inside DESTDIR), a directory where a file goes, a FIFO
# (CMake would open it) or a device there, a file where a directory goes.
mkdir -p "$S/x"$'\n'"y" "$S/a\\b" "$S/inside/usr" "$S/outside" "$S/dir-file/usr/share/doc/stackgen/copyright" \
    "$S/file-dir/usr/share" "$S/fifo/usr/bin" "$S/device/usr/share/man/man1"
touch "$S/x" "$S/dir-file/usr/share/doc/stackgen/copyright/users" "$S/file-dir/usr/share/man"
mkfifo "$S/fifo/usr/bin/stackgen"
mknod "$S/device/usr/share/man/man1/stackgen.1.gz" c 1 3
ln -s "x"$'\n'"y" "$S/to-line-feed"
ln -s "a\\b" "$S/to-backslash"
ln -s ../../outside "$S/inside/usr/share"
refused "$S/back\\slash" /usr "holds a backslash"
refused "$S/d" '/opt/back\slash' "holds a backslash"
refused "$S/to-backslash/stage" /usr "$S/a\\b/stage/usr: it holds a backslash"
refused "$S/line"$'\n'"feed" /usr "holds a line feed"
refused "$S/d" /opt/line$'\n'feed "holds a line feed"
refused "$S/to-line-feed/stage" /usr "stage/usr: it holds a line feed"
(cd "$S/x"$'\n'"y" && refused stage /usr "holds a line feed")
refused "$S/d" /../outside "$S/outside: it is outside DESTDIR $S/d"
refused "$S/inside" /usr "$S/outside/man/man1/stackgen.1.gz: it is outside DESTDIR $S/inside"
refused "$S/dir-file" /usr "$S/dir-file/usr/share/doc/stackgen/copyright: a file is to be written there"
refused "$S/file-dir" /usr "$S/file-dir/usr/share/man: a directory is to be there, but it is: regular empty file"
refused "$S/fifo" /usr "$S/fifo/usr/bin/stackgen: a file is to be written there, but it is: fifo"
refused "$S/device" /usr "$S/device/usr/share/man/man1/stackgen.1.gz: a file is to be written there, but it is: character special file"
# A DESTDIR that is a file, or lies below one.
touch "$S/a-file"
refused "$S/a-file" /usr "$S/a-file: DESTDIR $S/a-file needs a directory there, but it is: regular empty file"
refused "$S/a-file/sub" /usr "$S/a-file: DESTDIR $S/a-file/sub needs a directory there, but it is: regular empty"
rm -rf "$S/x"$'\n'"y" "$S/x" "$S/a\\b" "$S/inside" "$S/outside" "$S/dir-file" "$S/file-dir" "$S/fifo" "$S/device" "$S/to-"* "$S/a-file"

# CMake's link modes are refused before anything is written, by the install
# (with --strip, which would strip the build tree's program through its
# link) and by cpack (which would package links); the names of the markers
# the install's own runs use mean nothing in the environment.
cp -p "$build/stackgen" "$S/program-before"
for mode in ABS_SYMLINK REL_SYMLINK SYMLINK_OR_COPY; do
    CMAKE_INSTALL_MODE=$mode refused "$S/modes" /usr "CMAKE_INSTALL_MODE=$mode: stackgen installs copies: nothing was installed"
    ! CMAKE_INSTALL_MODE=$mode DESTDIR=$S/modes cmake --install "$build" --prefix /usr --strip >/dev/null 2>&1 ||
        install_failed "a stripped install with CMAKE_INSTALL_MODE=$mode succeeded"
    ! out=$(cd "$build" && CMAKE_INSTALL_MODE=$mode cpack -G TGZ 2>&1) && grep -qF "CMAKE_INSTALL_MODE=$mode" <<<"$out" ||
        install_failed "cpack with CMAKE_INSTALL_MODE=$mode did not fail on it:"$'\n'"$out"
done
cmp "$build/stackgen" "$S/program-before" || install_failed "a refused install changed the build tree's program"
test ! -e "$S/modes" || install_failed "a refused install wrote $S/modes"
rm -rf "$S/program-before" "$build/_CPack_Packages"
STACKGEN_SCRATCH_PREFIX=$S/q STACKGEN_CPACK_STAGING=1 round_trip "$S/d" /usr "$S/d" "$S/d/usr"
test ! -e "$S/q" || install_failed "an install wrote to the place STACKGEN_SCRATCH_PREFIX names"

# A configured directory that CMake expands as the install runs (a `$`),
# or that holds a `..` part or begins with `//` as CMake writes it into the
# install script (`\` as `/`, a leading `~` as HOME), is refused at
# configure, with a line that names it, and writes nothing here or in
# build/package.  Each row: HOME|SETTING|what the line says after the name.
before=$(snapshot) tree=$(package_tree)
while IFS='|' read -r home setting want; do
    echo "refused at configure: CMAKE_INSTALL_${setting} (HOME=$home)"
    ! out=$(HOME=$home configure "-DCMAKE_INSTALL_${setting}" 2>&1) || install_failed "the configure succeeded"
    want="CMAKE_INSTALL_${setting%%[:=]*} $want"
    grep -F -- "$want" <<<"$out" || install_failed "the configure did not say '$want':"$'\n'"$out"
done <<'ROWS'
/root|BINDIR=../../outside|(../../outside) may not hold a `..` part
/root|BINDIR=made/../bin|(made/../bin) may not hold a `..` part
/root|DOCDIR:STRING=a\..\b|(a\..\b) may not hold a `..` part
/..|DOCDIR:STRING=~/user|(~/user, which CMake takes as /../user) may not hold a `..` part
/root|BINDIR=//abs/bin|(//abs/bin) may not hold a `..` part or begin with `//`
/root|DOCDIR=.${nothing}./.${nothing}./user|(.${nothing}./.${nothing}./user) may not hold a `$`
/root|DOCDIR=$ENV{SG_DOC}|($ENV{SG_DOC}) may not hold a `$`, which CMake expands
/root|MANDIR=${CMAKE_INSTALL_PREFIX}/share/man|(${CMAKE_INSTALL_PREFIX}/share/man) may not hold a `$`
/root|DOCDIR=share/doc/stackgen$ENV{DESTDIR}|(share/doc/stackgen$ENV{DESTDIR}) may not hold a `$`
/root|MANDIR=share/man$ENV{STACKGEN_SCRATCH_PREFIX}|(share/man$ENV{STACKGEN_SCRATCH_PREFIX}) may not hold a `$`
ROWS
configure
[ "$(snapshot)" = "$before" ] && [ "$(package_tree)" = "$tree" ] || install_failed "a refused configure wrote"

# lands_as_logged SETTING: with the configured directory SETTING, two
# installs under umask 077 into $D with prefix /opt/sg log exactly the files
# they wrote, wherever CMake's install put them, and make every directory
# 0755; the uninstall leaves the scratch directory as it was.
D=$S/odd
lands_as_logged() {
    local before written
    echo "lands as logged: CMAKE_INSTALL_$1"
    configure "-DCMAKE_INSTALL_$1"
    before=$(snapshot)
    (umask 077 && install_into "$D" /opt/sg && install_into "$D" /opt/sg)
    written=$(LC_ALL=C comm -13 <(echo "$before") <(snapshot))
    [ -z "$(awk '$1 == "d" && $2 != 755' <<<"$written")" ] || install_failed "a directory is not 0755:"$'\n'"$written"
    [ "$(sed -n "s|^f [0-7]* \\./\\(.*\\) -> \$|$S/\\1|p" <<<"$written" | LC_ALL=C sort)" = "$(grep -v '/$' "$(log_of "$D")" | LC_ALL=C sort -u)" ] ||
        install_failed "the log does not name what the install wrote:"$'\n'"$written"$'\n'"$(cat "$(log_of "$D")")"
    uninstall_from "$D" >/dev/null
    left_as_before "$before" "$D"
}
# What CMake rewrites: a `~` it takes as a home, a `\` it takes as `/`, a
# `:` an untyped -D turns into `;`; an empty directory it fills with its own
# default, beside a file of the user's where the empty directory would be
# taken as written; a carriage return.
mkdir -p "$D/opt/sg"
echo "the user's" >"$D/opt/sg/stackgen"
for setting in 'BINDIR:STRING=~/bin' 'BINDIR:PATH=~/bin' 'DOCDIR=a\tb' \
    'DOCDIR:STRING=a\tb' 'BINDIR=my:bin' 'BINDIR=' "DOCDIR=share/doc/x"$'\r/' 'BINDIR=./b/./c'; do
    lands_as_logged "$setting"
done
configure '-DCMAKE_INSTALL_DOCDIR=my"docs'
refused "$D" /opt/sg "Error processing file"
configure
grep -qx "the user's" "$D/opt/sg/stackgen" || install_failed "the user's file was changed"
rm -rf "$D"

# Configured install directories with bytes that CMake's lists, arguments
# and generated scripts take apart install and uninstall exactly, beside a
# user's files at the paths a blank would split them into.
mkdir -p "$S/d/usr/share/doc" "$S/d/usr/docs"
touch "$S/d/usr/share/doc/my" "$S/d/usr/docs/copyright"
bindir='bin;x' mandir=share/m$'\t'an docdir='share/doc/my docs'
configure "-DCMAKE_INSTALL_BINDIR=$bindir" "-DCMAKE_INSTALL_MANDIR=$mandir" "-DCMAKE_INSTALL_DOCDIR=$docdir"
round_trip "$S/d" /usr "$S/d" "$S/d/usr"
bindir=bin mandir=share/man docdir=share/doc/stackgen
configure
rm -rf "$S/d"

before=$(snapshot)
echo "a file deleted by hand: the rest removed, the file named"
install_into "$D" /usr
rm "$D/usr/share/man/man1/stackgen.1.gz"
out=$(uninstall_from "$D") || install_failed "the uninstall failed:"$'\n'"$out"
grep -F -- "-- Already gone: $D/usr/share/man/man1/stackgen.1.gz" <<<"$out"
left_as_before "$before" "$D"

echo "a removal that fails halfway: named and failed, then finished by a rerun once mended"
install_into "$D" /usr
chattr +i "$D/usr/share/doc/stackgen/copyright"
for _ in 1 2; do
    ! out=$(uninstall_from "$D" 2>&1) || install_failed "an uninstall that could not remove a file succeeded"
    grep -F "Cannot remove $D/usr/share/doc/stackgen/copyright" <<<"$out" ||
        install_failed "the uninstall did not name the file it could not remove:"$'\n'"$out"
    test ! -e "$D/usr/bin/stackgen" ||
        install_failed "the uninstall stopped at the file it could not remove"
done
chattr -i "$D/usr/share/doc/stackgen/copyright"
out=$(uninstall_from "$D") || install_failed "the rerun failed:"$'\n'"$out"
grep -F -- "-- Already gone: $D/usr/bin/stackgen" <<<"$out"
left_as_before "$before" "$D"

# keeps_log_until DESTDIR WHY MEND: the uninstall fails and says WHY, and
# keeps the log; once MEND has run, a rerun finishes the job.
keeps_log_until() {
    local log
    log=$(cat "$build"/install-log-*.txt | md5sum)
    ! out=$(uninstall_from "$1" 2>&1) || install_failed "the uninstall succeeded"
    grep -F -- "$2" <<<"$out" || install_failed "the uninstall did not say '$2':"$'\n'"$out"
    [ "$(cat "$build"/install-log-*.txt | md5sum)" = "$log" ] ||
        install_failed "the uninstall removed the log"
    eval "$3"
    out=$(uninstall_from "$1") || install_failed "the rerun failed:"$'\n'"$out"
}

echo "a made directory moved, a link to it in its place: the log kept until it is moved back"
install_into "$D" /usr
mv "$D/usr" "$D/usr2"
ln -s usr2 "$D/usr"
keeps_log_until "$D" "Cannot remove $D/usr/bin/stackgen: cannot tell it is the install's: a link leads to it" \
    'rm "$D/usr" && mv "$D/usr2" "$D/usr"'
left_as_before "$before" "$D"

echo "a made directory replaced by a link to a folder of the user's: the log kept until the link goes"
install_into "$D" /usr
rm -r "$D/usr/share/man"
mkdir -p "$S/users/man/man1"
ln -s ../../../users/man "$D/usr/share/man"
keeps_log_until "$D" "Cannot remove $D/usr/share/man/man1: cannot tell it is the install's" \
    'test -L "$D/usr/share/man" && test -d "$S/users/man/man1" && rm "$D/usr/share/man"'
rm -r "$S/users"
left_as_before "$before" "$D"

echo "an uninstall that cannot look below a folder: the log kept for one that can"
mkdir "$S/locked"
install_into "$S/locked/d" /usr
chmod 000 "$S/locked"
as=(setpriv --bounding-set=-dac_override,-dac_read_search)
keeps_log_until "$S/locked/d" "Cannot remove $S/locked/d/usr/bin/stackgen: cannot look at it (stat: Permission denied)" \
    'chmod 755 "$S/locked" && as=()'
[ "$(paths_below "$S/locked")" = ". ./d " ] || install_failed "the rerun did not remove the install"
rm -r "$S/locked"

echo "an install that stopped halfway under umask 077: its rerun leaves every directory it made 0755"
mkdir -p "$D/usr/share/doc"
before=$(snapshot)
chattr +i "$D/usr/share/doc"
! (umask 077 && install_into "$D" /usr 2>/dev/null) || install_failed "the install into an immutable folder succeeded"
chattr -i "$D/usr/share/doc"
(umask 077 && install_into "$D" /usr)
made=$(cd "$D" && find . -type d ! -perm 755)
[ -z "$made" ] || install_failed "directories the install made are not 0755: $made"
uninstall_from "$D" >/dev/null
left_as_before "$before" "$D"
rm -rf "$D"

echo "a full disk, or a log that cannot be written whole: the install fails before it copies, the log before is kept"
mkdir "$S/full"
mount -t tmpfs -o size=8m tmpfs "$S/full"
other_tree "$S/full/build"
DESTDIR=$D cmake --install "$S/full/build" --prefix /usr >/dev/null
cp "$S/full/build/"install-log-*.txt "$S/log-before"
dd if=/dev/zero of="$S/full/filler" bs=64k 2>/dev/null || true
# The scratch run finds the disk full; CMake says nothing when a short write
# of the log fails (injected here, into build/package's log), and fails a
# longer one.
for destdir_prefix in "$S/first /usr" "$D /opt"; do
    ! out=$(DESTDIR=${destdir_prefix% *} cmake --install "$S/full/build" --prefix "${destdir_prefix#* }" 2>&1) ||
        install_failed "an install on a full disk succeeded"
    grep -F "No space left on device" <<<"$out" || install_failed "the install did not say the disk is full:"$'\n'"$out"
done
! out=$(DESTDIR=$D strace -f -qq -o /dev/null -P "$(log_of "$D").new" -e inject=write,writev,pwrite64:error=ENOSPC \
    cmake --install "$build" --prefix /opt 2>&1) || install_failed "an install whose log could not be written succeeded"
grep -F "the log of this install could not be written whole" <<<"$out" ||
    install_failed "the install did not say its log could not be written:"$'\n'"$out"
test ! -e "$S/first" && test ! -e "$D/opt" || install_failed "an install that could not write copied files"
cmp "$S/log-before" "$S/full/build/"install-log-*.txt && test ! -e "$(log_of "$D")" || install_failed "the log before was not kept"
rm "$S/full/filler" "$S/log-before"
DESTDIR=$D cmake --build "$S/full/build" --target uninstall >/dev/null
[ "$(paths_below "$D")" = ". " ] || install_failed "the uninstall did not remove the install before"
umount "$S/full"
rm -rf "$D" "$S/full"

echo "installs with two prefixes, removed together; a made directory that holds another file is kept"
install_into "$D" /usr
install_into "$D" "/opt/my prefix"
touch "$D/usr/share/doc/NEWS"
out=$(uninstall_from "$D") || install_failed "the uninstall failed:"$'\n'"$out"
grep -F -- "-- Not empty, kept: $D/usr/share/doc" <<<"$out"
[ "$(paths_below "$D")" = ". ./usr ./usr/share ./usr/share/doc ./usr/share/doc/NEWS " ] ||
    install_failed "the uninstall did not keep exactly the directories that hold another file"
rm -rf "$D"

echo "the lines of installs interleaved in a log: each directory removed after all it holds, nothing left"
other_tree "$S/B"
install_into "$D" /usr
DESTDIR=$D cmake --install "$S/B" --prefix /usr >/dev/null
uninstall_from "$D" >/dev/null
DESTDIR=$D cmake --install "$S/B" --prefix /usr >/dev/null
DESTDIR=$D cmake --build "$S/B" --target uninstall >/dev/null
[ "$(paths_below "$D")" = ". " ] || install_failed "two build trees' uninstalls left: $(paths_below "$D")"
rm -rf "$S/B"
mkdir -p "$D/usr/bin" "$D/usr/share/man/man1" "$D/usr/share/doc/stackgen"
install_into "$D" /usr
rm -rf "$D"
install_into "$D" /usr
uninstall_from "$D" >/dev/null
[ "$(paths_below "$D")" = ". " ] || install_failed "an install over its own removed DESTDIR left: $(paths_below "$D")"
rm -rf "$D"

echo "a link at a file's place, to the build tree's program or to a user's copy: replaced, its target untouched"
for target in "$build/stackgen" "$S/users-copy"; do
    cp -p "$build/stackgen" "$S/users-copy"
    cp -p "$build/stackgen" "$S/program-before"
    mkdir -p "$D/usr/bin"
    ln -s "$target" "$D/usr/bin/stackgen"
    DESTDIR=$D cmake --install "$build" --prefix /usr --strip >/dev/null
    cmp "$build/stackgen" "$S/program-before" && cmp "$S/users-copy" "$S/program-before" ||
        install_failed "the install wrote through a link to $target"
    test -f "$D/usr/bin/stackgen" && ! test -L "$D/usr/bin/stackgen" && ! objdump -h "$D/usr/bin/stackgen" |
        grep -qF .comment || install_failed "the link to $target was not replaced by the stripped program"
    uninstall_from "$D" >/dev/null
    [ "$(paths_below "$D")" = ". ./usr ./usr/bin " ] || install_failed "the uninstall left: $(paths_below "$D")"
    rm -rf "$D" "$S/users-copy" "$S/program-before"
done

echo "an install sets the mode of the directories it made, no other"
install_into "$D" /a
chmod 700 "$D/a/share"
touch "$D/a/share/private"
install_into "$D" /b
[ "$(stat -c %a "$D/a/share")" = 700 ] || install_failed "a later install changed the mode of a directory it did not make"
uninstall_from "$D" >/dev/null
[ "$(paths_below "$D")" = ". ./a ./a/share ./a/share/private " ] || install_failed "the uninstall left: $(paths_below "$D")"
rm -rf "$D"

echo "the lock deleted: installs and uninstalls refused until configure makes it again"
install_into "$D" /usr
rm "$build/install-log.lock"
refused "$D" /opt "install-log.lock is gone: configure the build again"
! out=$(uninstall_from "$D" 2>&1) && grep -qF "install-log.lock is gone" <<<"$out" || install_failed "the uninstall ran without the lock"
configure
uninstall_from "$D" >/dev/null
[ "$(paths_below "$D")" = ". " ] || install_failed "the uninstall after configure left: $(paths_below "$D")"

echo "a scratch folder left that cannot be removed: the install fails before it writes"
mkdir -p "$build/install-plan/left"
touch "$build/install-plan/left/over"
chattr +i "$build/install-plan/left"
refused "$D" /usr "rm: cannot remove '$build/install-plan/left/over': Operation not permitted"
chattr -i "$build/install-plan/left"
rm -r "$build/install-plan"

echo "an uninstall that would remove nothing fails: the wrong DESTDIR, or every path gone"
install_into "$D" /usr
before=$(snapshot)
! uninstall_from "$S/wrong" >/dev/null 2>&1 || install_failed "an uninstall with the wrong DESTDIR succeeded"
[ "$(snapshot)" = "$before" ] || install_failed "an uninstall with the wrong DESTDIR removed something"
rm -r "$D/usr"
! uninstall_from "$D" >/dev/null 2>&1 || install_failed "an uninstall that found nothing succeeded"

echo "a FIFO and a device put where installed files were: kept and named, the rest removed"
install_into "$D" /usr
rm "$D/usr/bin/stackgen" "$D/usr/share/man/man1/stackgen.1.gz"
mkfifo "$D/usr/bin/stackgen"
mknod "$D/usr/share/man/man1/stackgen.1.gz" c 1 3
out=$(uninstall_from "$D") || install_failed "the uninstall failed:"$'\n'"$out"
grep -F -- "-- Kept, a fifo now: $D/usr/bin/stackgen" <<<"$out" &&
    grep -F -- "-- Kept, a character special file now: $D/usr/share/man/man1/stackgen.1.gz" <<<"$out" ||
    install_failed "the uninstall did not name what it kept:"$'\n'"$out"
[ "$(paths_below "$D")" = ". ./usr ./usr/bin ./usr/bin/stackgen ./usr/share ./usr/share/man ./usr/share/man/man1 ./usr/share/man/man1/stackgen.1.gz " ] ||
    install_failed "the uninstall did not keep exactly what the install did not make"
rm -rf "$D"

echo "a log that cannot be removed: each uninstall fails and names it until it can be"
install_into "$D" /usr
log=$(log_of "$D")
chattr +i "$log"
for _ in 1 2; do
    ! out=$(uninstall_from "$D" 2>&1) || install_failed "an uninstall that could not remove its log succeeded"
    grep -F "$log: rm cannot remove the log (it says why above): run this uninstall again once it can" <<<"$out" ||
        install_failed "the uninstall did not name the log it could not remove:"$'\n'"$out"
done
[ "$(paths_below "$D")" = ". " ] || install_failed "the uninstall did not remove the install"
chattr -i "$log"
! out=$(uninstall_from "$D" 2>&1) && tr -s ' \n' ' ' <<<"$out" | grep -qF "none was left to remove, so the log was removed" &&
    test ! -e "$log" || install_failed "the uninstall did not remove the log once it could:"$'\n'"$out"

echo "a log read short (EIO): the install fails before it copies, the uninstall before it removes"
install_into "$D" /usr
cp "$log" "$S/log-before"
eio=(strace -f -qq -o /dev/null -P "$log" -e inject=read,pread64,readv,copy_file_range,sendfile,splice:error=EIO)
! out=$(DESTDIR=$D "${eio[@]}" cmake --install "$build" --prefix /opt 2>&1) ||
    install_failed "an install that could not read the log succeeded"
grep -F "$log: the log cannot be read (sort: Input/output error)" <<<"$out" ||
    install_failed "the install did not name the log it could not read:"$'\n'"$out"
test ! -e "$D/opt" || install_failed "an install that could not read the log copied files"
! out=$(DESTDIR=$D "${eio[@]}" cmake --build "$build" --target uninstall 2>&1) ||
    install_failed "an uninstall that could not read the log succeeded"
grep -F "$log: the log cannot be read (sort: Input/output error)" <<<"$out" ||
    install_failed "the uninstall did not name the log it could not read:"$'\n'"$out"
installed_in "$D/usr" && cmp "$log" "$S/log-before" || install_failed "the uninstall that could not read the log changed something"
rm "$S/log-before"

echo "two installs into one place at once: the second waits for the first, and one uninstall removes both"
rm -f "$S/held"
(DESTDIR=$D strace -qq -o /dev/null -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:delay_enter=3000000 cmake --install "$build" --prefix /opt/held >/dev/null &&
    touch "$S/held") &
for _ in $(seq 600); do [ ! -e "$log.new" ] || break; sleep 0.05; done
test -e "$log.new" || install_failed "the held install did not reach its rename"
install_into "$D" /opt/second
wait $! && test -e "$S/held" || install_failed "the held install failed"
installed_in "$D/opt/held" && installed_in "$D/opt/second" || install_failed "an install lost a file"
uninstall_from "$D" >/dev/null
[ "$(paths_below "$D")" = ". " ] || install_failed "the uninstall did not remove both installs and the one before"
rm -rf "$D" "$S/held"

# A build tree of a user's own (nobody's), which the user configured and
# built, and an install from it as root and then as that user, with
# DESTDIR unset, as README.md and docs/packaging.md give them.  The user
# needs to reach the tree and the sources its install script reads, and the
# checkout may lie in a folder only root may enter: so both are copied into
# a folder of the user's own, in a temporary directory it can reach.
U=$(mktemp -d)
chmod 755 "$U"
mkdir "$U/sources"
tar -c -f - --exclude=./build --exclude=./.git . | tar -x -f - -C "$U/sources"
T=$U/tree
other_tree "$T" "$U/sources"
mkdir "$U/mine"
chown -R 65534:65534 "$U"
as_user=(env -u DESTDIR setpriv --reuid=65534 --regid=65534 --clear-groups)
if ! "${as_user[@]}" test -x "$U/mine"; then
    echo "skipped: the two installs as user 65534, which cannot reach $U, made by mktemp -d"
else
    echo "an install as yourself after a root install: both land, and the uninstall as root removes both"
    env -u DESTDIR cmake --install "$T" --prefix "$S/A" >/dev/null
    rm "$T/install_manifest.txt"
    out=$("${as_user[@]}" cmake --install "$T" --prefix "$U/mine/B" 2>&1) ||
        install_failed "the install as yourself failed:"$'\n'"$out"
    installed_in "$S/A" && installed_in "$U/mine/B" || install_failed "an install lost a file"
    [ -z "$(find "$S/A" "$U/mine/B" -type d ! -perm 755)" ] && [ -z "$(find "$S/A" ! -user root)" ] ||
        install_failed "a directory is not 0755, or root's install changed hands"
    env -u DESTDIR cmake --build "$T" --target uninstall >/dev/null
    test ! -e "$S/A" && [ "$(paths_below "$U/mine")" = ". " ] || install_failed "the uninstall did not remove both"

    echo "a root install under umask 077 leaves its log to root: an install as yourself fails before it copies"
    (umask 077 && env -u DESTDIR cmake --install "$T" --prefix "$S/A" >/dev/null)
    rm "$T/install_manifest.txt"
    ! out=$("${as_user[@]}" cmake --install "$T" --prefix "$U/mine/B" 2>&1) ||
        install_failed "an install that could not read the log succeeded"
    grep -F "the log cannot be read (sort: Permission denied): nothing was done" <<<"$out" ||
        install_failed "the install did not name the log it could not read:"$'\n'"$out"
    [ "$(paths_below "$U/mine")" = ". " ] || install_failed "an install that could not read the log copied files"
    env -u DESTDIR cmake --build "$T" --target uninstall >/dev/null
    test ! -e "$S/A" || install_failed "the uninstall as root did not remove root's install"
fi
rm -rf "$U"

echo "the install beside, untouched by all of that"
installed_in "$S/t/stage/usr" || install_failed "the install beside lost a file"
uninstall_from "$S/t/stage" >/dev/null
[ "$(paths_below "$S/t/stage")" = ". " ] ||
    install_failed "the install beside was not removed"
rm -rf "$S" "$build"/install-log-*.txt
