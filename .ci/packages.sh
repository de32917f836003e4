#!/usr/bin/env bash
# CI's `packages` step: the packagers' build of both packages as docs/packaging.md gives it
# ($build_packages, from .ci/run), checked for contents, agreeing versions, the same bytes from
# another builder, lintian, the documented lines that install and remove them, cpack's failures.
# All of it runs in a scratch git checkout of HEAD, so that the build/package of the tree it is
# run from, which the documented lines name, is left as it was.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
: "${build_packages:?set by .ci/run}"
fail() {
    echo "ci: $*" >&2
    exit 1
}
checkout=$(mktemp -d)
trap 'rm -rf "$checkout"' EXIT
git init --quiet "$checkout"
git -C "$checkout" fetch --quiet "$PWD" HEAD
git -C "$checkout" checkout --quiet FETCH_HEAD
cd "$checkout"

# The documented lines take this build's packages, with an older version's beside them in
# build/package: README's and docs/packaging.md's dpkg -i line names this version's .deb, and
# the tar line, run as it stands but for a scratch root in place of /, where usr/bin,
# usr/share/doc and usr/share/man/man1 are there (usr/share 0700) and usr/share/man is a link
# to another directory, puts this version's files under usr, owned by root; the link stays a
# link, the directory keeps its mode, and the stackgen installed works.  Then the document's
# line that removes them leaves the root as it was.
documented_lines() {
    local line root doc old=build/package/old want=$version
    rm -rf "$old"
    dpkg-deb -R "build/package/$deb" "$old"
    sed -i 's/^Version: .*/Version: 1.0/' "$old/DEBIAN/control"
    dpkg-deb -b "$old" "build/package/stackgen_1.0_$arch.deb" >/dev/null
    mkdir -p "$old/stackgen-1.0-Linux/usr"
    tar -czf build/package/stackgen-1.0-Linux.tar.gz -C "$old" stackgen-1.0-Linux
    for doc in README.md docs/packaging.md; do
        line=$(doc_line "$doc" 'version=')
        eval "$line"
        line=$(doc_line "$doc" 'dpkg -i ')
        [ "$(eval "${line/dpkg -i/dpkg-deb -f} Version")" = "$want" ] ||
            fail "$doc: its dpkg -i line does not install $want alone:$line"
    done
    line=$(doc_line docs/packaging.md 'tar .* -C / ')
    root=$(mktemp -d)
    mkdir -p "$root/usr/bin" "$root/usr/share/doc" "$root/elsewhere/man/man1"
    ln -s ../../elsewhere/man "$root/usr/share/man"
    chmod 0700 "$root/usr/share"
    line=${line/ -C \/ / -C \"\$root\" }
    echo "run:$line"
    (eval "$line")
    "$root/usr/bin/stackgen" < examples/pairs.txt | cmp - <(build/package/stackgen < examples/pairs.txt)
    test -L "$root/usr/share/man" || fail "the tar line replaced the link usr/share/man"
    test -f "$root/elsewhere/man/man1/stackgen.1.gz" || fail "the tar line did not put the manual page through the link"
    [ "$(stat -c %a "$root/usr/share")" = 700 ]
    [ "$(find "$root" ! -user root -o ! -group root)" = "" ]
    # Its removal, as the document gives it, leaves what was there before.
    line=$(doc_line docs/packaging.md 'cd / && rm ')
    line=${line/cd \/ /cd \"\$root\" }
    echo "removed by:$line"
    (eval "$line")
    [ "$(cd "$root" && find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./elsewhere ./elsewhere/man ./elsewhere/man/man1 ./usr ./usr/bin ./usr/share ./usr/share/doc ./usr/share/man " ] ||
        fail "the removal line did not leave what was there before the tar line"
    rm -rf "$root" "$old" build/package/stackgen_1.0_*.deb build/package/stackgen-1.0-Linux.tar.gz
}

# cpack with the .deb's normalising tool missing, then with one that fails, then with a tar that
# is not GNU tar: each time it exits non-zero and says why, and the package it failed on is not in
# build/package, neither made now nor left from an earlier run (a stand-in of that name is put
# there first); the .deb made before the .tar.gz failed is this run's.  The tools are restored after.
failed_cpack_leaves_no_package() {
    local fake out tool want
    fake=$(mktemp -d)/strip-nondeterminism
    printf '#!/bin/sh\n[ "$1" != --version ] || exec echo "strip-nondeterminism version 0"\nexit 3\n' > "$fake"
    printf '#!/bin/sh\n[ "$1" != --version ] || exec echo "tar (GNU tar) 1.34"\nexit 2\n' > "${fake%/*}/tar"
    chmod +x "$fake" "${fake%/*}/tar"
    for tool in "STRIP_NONDETERMINISM=/nonexistent/strip-nondeterminism" "STRIP_NONDETERMINISM=$fake" TAR=/bin/true \
        "TAR=${fake%/*}/tar"; do
        cmake --preset package -DSTACKGEN_WERROR=ON -USTRIP_NONDETERMINISM -UTAR "-D$tool" >/dev/null
        echo "an earlier run's" | tee "build/package/$deb" > "build/package/$tgz"
        ! out=$(cd build/package && cpack -G "DEB;TGZ" 2>&1) || fail "cpack succeeded with $tool"
        case $tool in
        TAR=/bin/true) want="needs GNU tar (Debian package tar), but /bin/true is not GNU tar ($tgz of an earlier run was removed)" ;;
        TAR=*) want="$tgz: cannot normalise (2), so it was removed, with any of an earlier run" ;;
        *=/nonexistent/*) want="needs strip-nondeterminism (Debian package strip-nondeterminism), but /nonexistent" ;;
        *) want="$deb: cannot normalise (3), so it was removed, with any of an earlier run" ;;
        esac
        grep -F -- "$want" <<<"$out" || fail "cpack with $tool did not say: $want"$'\n'"$out"
        if [ "${tool%%=*}" = TAR ]; then
            test ! -e "build/package/$tgz" && dpkg-deb -I "build/package/$deb" >/dev/null ||
                fail "cpack with $tool left the earlier .tar.gz, or no new .deb"
        else
            test ! -e "build/package/$deb" || fail "cpack with $tool left a .deb"
        fi
    done
    rm -rf "$(dirname "$fake")" "build/package/$deb" "build/package/$tgz"
    cmake --preset package -DSTACKGEN_WERROR=ON -USTRIP_NONDETERMINISM -UTAR >/dev/null
}

version=$(sed -n 's/^project(stackgen VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
release_date=$(date -u -d "$(dpkg-parsechangelog -l NEWS -S Date)" +%F)
grep -q "^\.TH STACKGEN 1 $release_date \"stackgen $version\"" docs/stackgen.1 || fail "man page is not for $version of $release_date"
[ "$(dpkg-parsechangelog -l NEWS -S Version)" = "$version" ] || fail "NEWS does not begin with $version"
arch=$(dpkg --print-architecture)
deb=stackgen_${version}_$arch.deb
tgz=stackgen-$version-Linux.tar.gz
# The packagers' commands; then the same from a `git archive` export
# (no .git) at a longer path, built under umask 077 by an unprivileged
# user.  With nothing in the environment, both take their timestamps
# from NEWS and must give the same bytes.
unset SOURCE_DATE_EPOCH
(eval "$build_packages") >/dev/null
id stackgen-builder >/dev/null 2>&1 || useradd --system --create-home --shell /bin/sh stackgen-builder
work=$(mktemp -d)
other=$work/a-longer-path-for-the-second-build-of-stackgen
mkdir -p "$other"
git archive --format=tar HEAD | tar -x -C "$other"
chown -R stackgen-builder: "$work"
runuser -u stackgen-builder -- sh -c "umask 077 && cd '$other' && $build_packages" >/dev/null
cmp "build/package/$deb" "$other/build/package/$deb"
cmp "build/package/$tgz" "$other/build/package/$tgz"
echo "reproducible: $(sha256sum "build/package/$deb" "build/package/$tgz" | awk '{print $1}' | tr '\n' ' ')"
# An explicit SOURCE_DATE_EPOCH still wins over the date in NEWS.
(cd "$other/build/package" && SOURCE_DATE_EPOCH=86400 cpack -G TGZ >/dev/null)
[ "$(TZ=UTC tar tvzf "$other/build/package/$tgz" | awk '{print $4}' | sort -u)" = 1970-01-02 ] ||
    fail "an entry of the .tar.gz does not take its date from SOURCE_DATE_EPOCH"
rm -rf "$work"
# Owned by root, sorted by name, modes normalised, whoever built it.
tar -tvzf "build/package/$tgz" --numeric-owner
[ "$(tar -tvzf "build/package/$tgz" --numeric-owner | awk '{print $2}' | sort -u)" = 0/0 ]
[ "$(tar -tzf "build/package/$tgz")" = "$(tar -tzf "build/package/$tgz" | LC_ALL=C sort)" ]
dpkg-deb -f "build/package/$deb" Package Version Depends Maintainer
[ "$(dpkg-deb -f "build/package/$deb" Version)" = "$version" ]
grep -Eqx 'libc6 \(>= [0-9.]+\)' <<<"$(dpkg-deb -f "build/package/$deb" Depends)" || fail "Depends does not name a libc6 version"
listing=$(dpkg-deb -c "build/package/$deb" | awk '{print $6}' | grep -v '/$' | sort)
echo "$listing"
[ "$listing" = "$(printf '%s\n' ./usr/bin/stackgen ./usr/share/doc/stackgen/changelog.gz \
    ./usr/share/doc/stackgen/copyright ./usr/share/man/man1/stackgen.1.gz)" ]
rm -rf build/deb-root
dpkg-deb -x "build/package/$deb" build/deb-root
build/deb-root/usr/bin/stackgen < examples/pairs.txt | cmp - <(build/package/stackgen < examples/pairs.txt)
zcat build/deb-root/usr/share/man/man1/stackgen.1.gz | cmp - docs/stackgen.1
zcat build/deb-root/usr/share/doc/stackgen/changelog.gz | cmp - NEWS
# The licence in the copyright file, as Debian's format has it: each line indented by one blank, an
# empty one as " .".
licence=$(awk '/^License: Expat$/ { n++; next } n == 2' build/deb-root/usr/share/doc/stackgen/copyright)
[ -n "$licence" ] && ! grep -Evx ' \.| [^ ].*' <<<"$licence" || fail "the copyright file's licence has other lines:"$'\n'"$licence"
[ "$(build/deb-root/usr/bin/stackgen --version | sed -n 2p)" = "$(grep -m1 '^Copyright (c) ' LICENSE)" ] ||
    fail "stackgen --version does not give the copyright line of LICENSE"
[ "$(tar tzf "build/package/$tgz" | grep -v '/$' | sort)" = "$(sed "s|^\./|stackgen-$version-Linux/|" <<<"$listing")" ]
documented_lines
# lintian must report no error, warning or pedantic tag; informational
# ones are shown.
lintian --display-info --pedantic --fail-on error,warning,pedantic "build/package/$deb" \
    2> >(grep -v "root privileges" >&2)
# cpack's source package is refused in favour of git archive, whose
# bytes do not depend on who makes it or where.
! (cd build/package && cpack --config CPackSourceConfig.cmake >/dev/null 2>&1) || fail "cpack made a source package"
git archive --format=tar.gz --prefix="stackgen-$version/" -o build/release.tar.gz HEAD
(umask 077 && git archive --format=tar.gz --prefix="stackgen-$version/" HEAD) |
    cmp - build/release.tar.gz
[ "$(tar -tzf build/release.tar.gz | grep -v '/$' | sed "s|^stackgen-$version/||" | sort)" = "$(git ls-files | sort)" ]
rm -f build/release.tar.gz
failed_cpack_leaves_no_package
# Without dpkg-parsechangelog on PATH, cpack names dpkg-dev and removes an earlier run's package.
echo "an earlier run's" >"build/package/$tgz"
! out=$(cd build/package && PATH=/nonexistent /usr/bin/cpack -G TGZ 2>&1) || fail "cpack ran without dpkg-parsechangelog"
grep -qF "dpkg-parsechangelog (Debian package dpkg-dev), which reads the release date in NEWS, does not run" <<<"$out" ||
    fail "cpack without dpkg-parsechangelog did not name dpkg-dev:"$'\n'"$out"
test ! -e "build/package/$tgz" || fail "cpack without dpkg-parsechangelog left an earlier run's package"

# A changed copyright line in LICENSE reaches --version and the copyright file, a changed
# docs/copyright.in the copyright file, and a changed NEWS changelog.gz, on a rebuild of a build
# folder configured before the change.
work=$(mktemp -d)
git archive --format=tar HEAD | tar -x -C "$work"
cmake -S "$work" -B "$work/build" -DSTACKGEN_TESTS=OFF -DSTACKGEN_WERROR=ON >/dev/null
cmake --build "$work/build" -j2 >/dev/null
sed -i 's/^Copyright (c) .*/Copyright (c) 2031 someone else/' "$work/LICENSE"
echo "Comment: a line of its own" >>"$work/docs/copyright.in"
echo "" >>"$work/NEWS"
cmake --build "$work/build" -j2 >/dev/null
[ "$("$work/build/stackgen" --version | sed -n 2p)" = "Copyright (c) 2031 someone else" ] || fail "--version kept the old copyright line"
grep -qx "Copyright: 2031 someone else" "$work/build/copyright" || fail "the copyright file kept the old copyright line"
grep -qx "Comment: a line of its own" "$work/build/copyright" || fail "the copyright file kept the old docs/copyright.in"
zcat "$work/build/changelog.gz" | cmp - "$work/NEWS" || fail "changelog.gz kept the old NEWS"
rm -rf "$work"
