# Sourced by the install tests: checks that count their failures and report them at the end.

failures=0

# A check that failed; the test goes on and fails at the end.
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A failure after which nothing more can be checked.
die() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends the test: fails when any check did, else prints the line that says what was checked.
finish_checks() {
    if ((failures > 0)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1"
}

# Whether an installed resource tree differs from the staged one it was made from, file for file and
# byte for byte; folders that hold no file are not shipped and do not count. The differences go to $3.
differs_from_staged() {
    local staged=$1 installed=$2 out=$3 line dir
    diff -r "$staged" "$installed" >"$out.all" 2>&1 || true
    : >"$out"
    while IFS= read -r line; do
        if [[ "$line" =~ ^Only\ in\ (.*):\ (.*)$ ]]; then
            dir="${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
            if [[ "$dir" == "$staged"* && -d "$dir" && -z "$(find "$dir" ! -type d | head -1)" ]]; then
                continue
            fi
        fi
        echo "$line" >>"$out"
    done <"$out.all"
    [[ -s "$out" ]]
}

# A failure for every folder under $1 that holds nothing: none is shipped.
check_no_empty_folders() {
    local empty
    empty=$(find "$1" -type d -empty)
    [[ -z "$empty" ]] || fail "empty folders are shipped: $(tr '\n' ' ' <<<"$empty")"
}
