# The `uninstall` target, run in the build directory: removes each path of the last finished install's
# record only while it is what that install put there (a regular file, or a link-mode install's link) and
# no link stands in its folder's path; then copyright's folder if empty and named stackgen.
set -euf
refuse() { printf 'uninstall: %s: nothing was removed\n' "$1" >&2; exit 1; }
again="; install again from this tree, then uninstall"
[ -f install_record.txt ] && [ ! -L install_record.txt ] || refuse "no finished install from this build tree is recorded$again"
exec <install_record.txt
IFS= read -r header || header=
IFS= read -r used || used=
[ "$header ${used%% *}" = "stackgen install record DESTDIR" ] || refuse "install_record.txt is no record of an install$again"
used=$(printf %bx "${used#* }") used=${used%x}
given=${DESTDIR:+$(realpath -m -- "$DESTDIR")} removed=0 failed=0 docdir=
[ "$given" != / ] || given= # the same place as none
[ "$given" = "$used" ] || refuse "the last install from this build tree used ${used:+DESTDIR=}${used:-no DESTDIR}, not ${given:+DESTDIR=}${given:-none}"
gone() { # PATH KIND: removes PATH while it is of KIND (f, l or d)
    if [ -L "$1" ]; then kind=l; elif [ -d "$1" ]; then kind=d; elif [ -f "$1" ]; then kind=f; else kind=; fi
    if [ "$(realpath -m -- "${1%/*}")" != "${1%/*}" ]; then
        printf 'uninstall: %s: a link now stands in its path, so it was kept\n' "$1" >&2
    elif [ ! -e "$1" ] && [ ! -L "$1" ]; then
        printf -- '-- Already gone: %s\n' "$1"
        return
    elif [ "$kind" != "$2" ]; then
        printf 'uninstall: %s is not what the install put there, so it was kept\n' "$1" >&2
    elif why=$(if [ "$2" = d ]; then rmdir -- "$1"; else rm -f -- "$1"; fi 2>&1); then
        printf -- '-- Removed: %s\n' "$1"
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
[ -z "$docdir" ] || [ -L "$docdir" ] || [ ! -d "$docdir" ] || [ -n "$(ls -A -- "$docdir")" ] || gone "$docdir" d
[ "$removed$failed" != 00 ] || refuse "nothing to remove under ${used:-/}: removed already"
exit "$failed"
