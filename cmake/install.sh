# Run by install-step.cmake with its inputs by name: mode, prefix, bindir, mandir, docdir, objcopy, build,
# record, manifest, plan, and DESTDIR and CMAKE_INSTALL_MODE.  Before the copy (no plan) it plans each folder
# to make and each file's place as CMake spells them and the kernel resolves them, checks the whole plan,
# then makes the folders and prints the plan.  After it, it checks each file at its place, drops .comment
# with objcopy, and renames the record into place.
set -euf
export LC_ALL=C # lengths in bytes, as the kernel counts them
nl='
'
refuse() { printf '%s: %s\n' "$1" "${2:-nothing was installed}" >&2; exit 1; }
case ${CMAKE_INSTALL_MODE:-} in *SYMLINK*) links=yes ;; *) links= ;; esac # CMake replaces a link, then
if [ -n "$plan" ]; then
    IFS=$nl body=${plan%%"$nl"*}$nl # the DESTDIR, then each file
    for line in ${plan#*"$nl"}; do
        f=$(printf %bx "${line#f }") f=${f%x}
        if [ -L "$f" ] && [ -n "$links" ]; then
            line="l ${line#f }"
        elif [ -L "$f" ] || [ ! -f "$f" ]; then
            refuse "the copy put no regular file at $f" "the install is not recorded"
        elif [ -n "$objcopy" ] && [ "${f##*/}" = stackgen ]; then
            "$objcopy" --remove-section=.comment "$f"
        fi
        body=$body$line$nl
    done
    new=$(mktemp -- "$build/$record.XXXXXX")
    printf 'stackgen install record\n%s' "$body" >"$new"
    chmod 644 -- "$new"
    mv -f -- "$new" "$build/$record"
    exit
fi
inputs() { # NAME VALUE HINT: refused where CMake would take it other than as written
    case $2 in
    *[\;\\]* | *"$nl"*) refuse "$1 holds a \`;\`, a \`\\\` or a line feed, which CMake does not take as written" ;;
    '~' | '~/'*) refuse "$1 is \"$2\": the shell did not expand its ~; write \$HOME in its place$3" ;;
    '~'*) u=${2%%/*}; refuse "$1 is \"$2\": the shell did not expand its $u; write the home folder of ${u#?} in its place$3" ;;
    esac
}
inputs DESTDIR "${DESTDIR:-}" ""
inputs CMAKE_INSTALL_PREFIX "$prefix" ", or put the ~ after a space, as in --prefix $prefix"
for file in "$build/$manifest" "$build/$record"; do # CMake writes its manifest in place, the record is renamed
    [ ! -L "$file" ] && { [ ! -e "$file" ] || [ -f "$file" ]; } || refuse "$file, a record of the install, is not a regular file"
    [ -w "$build" ] && { [ ! -e "$file" ] || [ -w "$file" ] || [ "$file" = "$build/$record" ]; } ||
        refuse "$file, a record of the install, cannot be written by this user"
done
top=${DESTDIR:+$(realpath -m -- "$DESTDIR")}
[ "$top" != / ] || top= # the same place as none
inside() { # PATH: in DESTDIR, when one is given, or on the way to it; and a path the kernel takes
    case $1/ in "${top%/}"/*) ;; *) case $top/ in "$1"/*) ;; *) refuse "$1 lies outside DESTDIR $top" ;; esac ;; esac
    name=${1##*/}
    [ ${#1} -lt 4096 ] && [ ${#name} -le 255 ] || refuse "$1 is longer than the kernel takes"
}
encode() { printf '%s\n' "$1" | sed -e 's/\\/\\\\/g' -e 's/\r/\\r/g' -e '$!s/$/\\n/' | tr -d '\n'; } # for printf %b
mode=a=,$(printf %s "$mode" | sed 's/OWNER_/u+/g; s/GROUP_/g+/g; s/WORLD_/o+/g; s/READ/r/g; s/WRITE/w/g; s/EXECUTE/x/g; s/;/,/g')
plan="DESTDIR $(encode "$top")" # CMake's output drops a \r before a line feed: escaped, as are \ and line feeds
for act in check make; do
    for place in "$bindir/stackgen" "$mandir/stackgen.1.gz" "$docdir/copyright" "$docdir/changelog.gz"; do
        case $place in /*) p=${place%/*} ;; *) p=$prefix/${place%/*} ;; esac # as CMake spells it
        case $p in /*) ;; *) p=$PWD/$p ;; esac
        case ${DESTDIR:+$p} in //*) refuse "$p begins with //, which CMake refuses under a DESTDIR" ;; esac
        p=${DESTDIR:-}$p path=${p%%[!/]*} IFS=/
        for part in $p; do # each folder as CMake's walk makes it, and the kernel resolves it
            path=$path$part real=$(realpath -m -- "$path")
            if [ -L "$path" ] && [ ! -d "$path" ]; then
                refuse "$path is a link to no folder, where the install needs one"
            elif [ -e "$real" ] && [ ! -d "$real" ]; then
                refuse "$real is not a folder, where the install needs one"
            elif [ ! -d "$real" ] && [ $act = check ]; then
                inside "$real"
            elif [ ! -d "$real" ]; then
                mkdir -m "$mode" -- "$real"
            fi
            path=${path%/}/
        done
        IFS= file=$(realpath -m -- "$p")/${place##*/}
        if [ $act = make ]; then
            continue
        elif [ -L "$file" ] && [ -z "$links" ]; then
            refuse "$file is a link, where the install puts a file"
        elif [ -e "$file" ] && [ ! -f "$file" ]; then
            refuse "$file is not a regular file, where the install puts one"
        fi
        inside "$file"
        plan="$plan${nl}f $(encode "$file")"
    done
done
printf '%s\n' "$plan"
