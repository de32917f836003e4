# The `uninstall` target, run in the build directory: removes each path of CMake's record of the last install under
# the DESTDIR recorded beside it, then copyright's folder if empty and named stackgen.  sh: a CMake list breaks at [.
refuse() { echo "uninstall: $1: nothing was removed" >&2 && exit 1; }
[ -f install_manifest.txt ] && [ -f install_destdir.txt ] || refuse "no finished install from this build tree is recorded; install again from this tree, then uninstall"
{ IFS= read -r used; IFS= read -r sum; } <install_destdir.txt
[ "$sum" = "$(sha256sum <install_manifest.txt | cut -d ' ' -f 1)" ] || refuse "install_manifest.txt is not of the install that install_destdir.txt records; install again from this tree, then uninstall"
given=${DESTDIR:+$(realpath -m -- "$DESTDIR")} removed=0 failed=0 docdir=
[ "$given" != / ] || given= # the same place as none
[ "$given" = "$used" ] || refuse "the last install from this build tree used ${used:+DESTDIR=}${used:-no DESTDIR}, not ${given:+DESTDIR=}${given:-none}"
while IFS= read -r path || [ -n "$path" ]; do # the last line has no line feed
    path=$used$path
    case $path in */stackgen/copyright) docdir=${path%/*} ;; esac
    if [ ! -e "$path" ] && [ ! -L "$path" ]; then echo "-- Already gone: $path"
    elif rm -f -- "$path"; then echo "-- Removed: $path" && removed=$((removed + 1))
    else echo "uninstall: cannot remove $path" >&2 && failed=1; fi
done <install_manifest.txt
if [ -d "$docdir" ] && [ -z "$(ls -A -- "$docdir")" ]; then rmdir -- "$docdir" && echo "-- Removed: $docdir" || failed=1; fi
[ "$removed$failed" != 00 ] || refuse "nothing to remove under ${used:-/}: removed already"
exit "$failed"
