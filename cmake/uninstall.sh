# The `uninstall` target: removes under $DESTDIR each path CMake recorded for the last
# install, then its DOCDIR if empty.  In sh, as a CMake list splits paths at a `[`.
removed=0 failed=0 docdir=
# One path a line, with no line feed after the last.
while IFS= read -r path || [ -n "$path" ]; do
    path=$DESTDIR$path
    case $path in */copyright) docdir=${path%/*} ;; esac
    if [ ! -e "$path" ] && [ ! -L "$path" ]; then
        echo "-- Already gone: $path"
    elif rm -f -- "$path"; then
        echo "-- Removed: $path" && removed=$((removed + 1))
    else
        echo "uninstall: cannot remove $path" >&2 && failed=1
    fi
done <"$1"
if [ -d "$docdir" ] && [ -z "$(ls -A -- "$docdir")" ]; then
    rmdir -- "$docdir" && echo "-- Removed: $docdir" || failed=1
fi
[ "$removed$failed" != 00 ] || { echo "uninstall: nothing to remove under DESTDIR=${DESTDIR:-/}: no install from this build tree, removed already, or another DESTDIR" >&2; exit 1; }
exit "$failed"
