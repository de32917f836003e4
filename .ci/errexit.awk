# awk -f .ci/errexit.awk SCRIPT...: prints FILE:LINE: TEXT for each line of these bash scripts on
# which errexit passes over a failure, and exits 1 if there is one.  Rule: a `&&` on a line is
# flagged unless it stands in a condition (a statement, between `;`s, that begins with if, elif,
# while, until or !) or before a `||` of its statement, which then sees the failure.  Quoted
# text and comments are left out, and so is a one-line ( ) or $( ) without a `;` in it, whose
# status is that of the whole chain within: the statement holding the group is checked instead.
FNR == 1 { quote = "" }
{
    code = ""
    for (i = 1; i <= length($0); i++) {
        c = substr($0, i, 1)
        if (quote != "") {
            if (c == quote)
                quote = ""
            else if (c == "\\" && quote == "\"")
                i++
        } else if (c == "'" || c == "\"") {
            quote = c
        } else if (c == "\\") {
            i++
        } else if (c == "#" && (i == 1 || substr($0, i - 1, 1) ~ /[ \t;]/)) {
            break
        } else {
            code = code c
        }
    }
    while (gsub(/\([^();]*\)/, "", code))
        ;
    n = split(code, statements, ";")
    for (s = 1; s <= n; s++) {
        statement = statements[s]
        if (statement ~ /^[ \t{]*(if|elif|while|until|!)[ \t]/)
            continue
        sub(/.*\|\|/, "", statement)
        if (statement ~ /&&/) {
            print FILENAME ":" FNR ": " $0
            found = 1
            break
        }
    }
}
END { exit found }
