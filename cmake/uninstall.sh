# The `uninstall` target, run in the build directory: removes each path that the record of the last
# finished install lists, each only while it is what that install made there (a regular file, or the link
# of a link-mode install) and no link stands in its folder's path, then copyright's folder if empty and
# named stackgen.  The record holds each path as the kernel resolved it, and printf %b gives it back.
set -euf
refuse() { printf 'uninstall: %s: nothing was removed\n' "$1" >&2; exit 1; }
say() { printf '%s\n' "$1"; }
[ -f install_record.txt ] && [ ! -L install_record.txt ] ||
    refuse "no finished install from this build tree is recorded; install again from this tree, then uninstall"
exec <install_record.txt
IFS= read -r header || header=
IFS= read -r used || used=
[ "$header" = "stackgen install record" ] && [ "${used%% *}" = DESTDIR ] ||
    refuse "install_record.txt is no record of an install; install again from this tree, then uninstall"
used=$(printf %bx "${used#* }") used=${used%x}
given=${DESTDIR:+$(realpath -m -- "$DESTDIR")} removed=0 failed=0 docdir=
[ "$given" != / ] || given= # the same place as none
[ "$given" = "$used" ] || refuse "the last install from this build tree used ${used:+DESTDIR=}${used:-no DESTDIR}, not ${given:+DESTDIR=}${given:-none}"
kind() { if [ -L "$1" ]; then say l; elif [ -d "$1" ]; then say d; elif [ -f "$1" ]; then say f; fi; }
gone() { # PATH KIND: removes PATH, which is of KIND (f, l or d)
    if [ "$(realpath -m -- "${1%/*}")" != "${1%/*}" ]; then
        printf 'uninstall: %s: a link now stands in its path, so it was kept\n' "$1" >&2
    elif [ ! -e "$1" ] && [ ! -L "$1" ]; then
        say "-- Already gone: $1"
        return
    elif [ "$(kind "$1")" != "$2" ]; then
        printf 'uninstall: %s is not what the install put there, so it was kept\n' "$1" >&2
    elif why=$(if [ "$2" = d ]; then rmdir -- "$1"; else rm -f -- "$1"; fi 2>&1); then
        say "-- Removed: $1"
        removed=$((removed + 1))
        return
    else
        printf 'uninstall: cannot remove %s: %s\n' "$1" "${why##*: }" >&2
    fi
    failed=1
}
while IFS= read -r line; do
    path=$(printf %bx "${line#* }") path=${path%x}
    case $path in */stackgen/copyright) docdir=${path%/*} ;; esac
    gone "$path" "${line%% *}"
done
[ -z "$docdir" ] || [ ! -d "$docdir" ] || [ -L "$docdir" ] || [ -n "$(ls -A -- "$docdir")" ] || gone "$docdir" d
[ "$removed$failed" != 00 ] || refuse "nothing to remove under ${used:-/}: removed already"
exit "$failed"
