# The `uninstall` target, run in the build directory: removes each path of CMake's record of the
# last install ($1) under the DESTDIR it used ($2), then the folder that held copyright if it is
# empty and named stackgen.  In sh: a CMake list cannot hold a path with an unmatched `[`.
[ -f "$1" ] && [ -f "$2" ] || { echo "uninstall: no install from this build tree is recorded" >&2; exit 1; }
used=$(cat -- "$2") given=${DESTDIR:+$(realpath -m -- "$DESTDIR")} removed=0 failed=0 docdir=
[ "$given" = "$used" ] || { echo "uninstall: the last install from this build tree used ${used:+DESTDIR=}${used:-no DESTDIR}, not ${DESTDIR:+DESTDIR=}${given:-none}: nothing was removed" >&2; exit 1; }
while IFS= read -r path || [ -n "$path" ]; do # the last line has no line feed
    path=$used$path
    case $path in */stackgen/copyright) docdir=${path%/*} ;; esac
    if [ ! -e "$path" ] && [ ! -L "$path" ]; then echo "-- Already gone: $path"
    elif rm -f -- "$path"; then echo "-- Removed: $path" && removed=$((removed + 1))
    else echo "uninstall: cannot remove $path" >&2 && failed=1; fi
done <"$1"
if [ -d "$docdir" ] && [ -z "$(ls -A -- "$docdir")" ]; then
    rmdir -- "$docdir" && echo "-- Removed: $docdir" || failed=1
fi
[ "$removed$failed" != 00 ] || { echo "uninstall: nothing to remove under ${used:-/}: removed already" >&2; exit 1; }
exit "$failed"
