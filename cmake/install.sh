# install.sh PERMISSIONS PREFIX BINDIR MANDIR DOCDIR OBJCOPY COMPONENT BUILD MANIFEST, DESTDIR from the environment.
# Before the copy (no MANIFEST): refuses a DESTDIR or PREFIX the install cannot take, and makes each missing
# directory to the three places, top-down, with CMake's PERMISSIONS.  After: drops .comment with OBJCOPY, if one;
# a whole install (no COMPONENT) writes CMake's record in BUILD, as CMake then writes it again, and only then
# DESTDIR resolved and the record's checksum beside it.  sh: a CMake list breaks at [, and CMake drops a .. before a link.
set -euf
IFS=/ DESTDIR=${DESTDIR:-} prefix=$2
place() { # where CMake puts $1 (an empty BINDIR is bin): under PREFIX if relative, then DESTDIR if absolute
    case $1 in /*) p=$1 ;; *) p=$prefix/${1:-bin} ;; esac
    case $p in /*) p=$DESTDIR$p ;; esac
}
refuse() { # NAME VALUE HINT
    case $2 in
    *[\;\\]* | *'
'*) echo "$1 holds a \`;\`, a \`\\\` or a line feed, which the install cannot record: nothing was installed" >&2 && exit 1 ;;
    '~' | '~/'*) echo "$1 is \"$2\": the shell did not expand its ~; write \$HOME in its place$3: nothing was installed" >&2 && exit 1 ;;
    '~'*) u=${2%%/*} && echo "$1 is \"$2\": the shell did not expand its $u; write the home folder of ${u#?} in its place$3: nothing was installed" >&2 && exit 1 ;;
    esac
}
if [ -n "$9" ]; then
    place "$3"
    if [ -n "$6" ] && [ -f "$p/stackgen" ] && [ ! -L "$p/stackgen" ]; then "$6" --remove-section=.comment "$p/stackgen"; fi
    if [ -n "$7" ]; then exit; fi
    [ -z "$DESTDIR" ] || DESTDIR=$(realpath -- "$DESTDIR")
    [ "$DESTDIR" != / ] || DESTDIR= # the same place as none
    printf %s "$9" >"$8/install_manifest.txt"
    printf '%s\n%s\n' "$DESTDIR" "$(printf %s "$9" | sha256sum | cut -d ' ' -f 1)" >"$8/install_destdir.txt"
    exit
fi
refuse DESTDIR "$DESTDIR" ""
refuse CMAKE_INSTALL_PREFIX "$prefix" ", or put the ~ after a space, as in --prefix $prefix"
mode=a=,$(echo "$1" | sed 's/OWNER_/u+/g; s/GROUP_/g+/g; s/WORLD_/o+/g; s/READ/r/g; s/WRITE/w/g; s/EXECUTE/x/g; s/;/,/g')
for dir in "$3" "$4" "$5"; do
    place "$dir"
    path=${p%%[!/]*} # the leading / of an absolute place
    for part in $p; do
        path=$path$part
        [ -d "$path" ] || mkdir -m "$mode" -- "$path" # fails, before the copy, where a file is
        path=${path%/}/
    done
done
