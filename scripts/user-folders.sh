# Sourced by test.sh: what the game and its tests could write outside the build trees and the
# temporary folder, listed before the tests and compared after them.
# - The game's own data folder, found as the game finds it ($XDG_DATA_HOME/Kestrova, else
#   ~/.local/share/Kestrova), every file with its size and time: there a test would change files
#   rather than add them. Elsewhere in the data folder only the game's own file names: the saves
#   and their checksums ("UserData*", "CheckSum*") and the exported wallpapers in any folder of
#   its top level, since a test program that sets no name of its own saves into a folder named
#   after itself.
# - The wallpapers the game exports into the pictures folder ("Kestrova_<picture>.jpg"), and into
#   the folder "Wallpaper" of the current folder, where it copies them when the pictures folder
#   cannot take them.
# - In the source tree, what git sees as changed or new and not ignored, outside the build folders.
# Nothing else there is looked at, so that what other programs do meanwhile (a file manager's
# recently used list, the desktop's trash, an editor's swap file, a language server's cache) cannot
# fail the tests.
#   user_folders_listing ROOT PRUNED_FOLDER...   (a pruned folder may be a pattern: "$root/build*")
#   user_folders_compare BEFORE AFTER            (says what differs and fails, else nothing)

# The name the game gives its data folder and the start of its exported wallpapers' names.
user_folders_game=Kestrova

# $1 when it names an absolute folder (the XDG rules ignore relative ones), else $2.
xdg_folder() {
    if [[ ${1:-} == /* ]]; then echo "$1"; else echo "$2"; fi
}

# XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures, as the game reads it.
pictures_folder() {
    local config line value
    config=$(xdg_folder "${XDG_CONFIG_HOME:-}" "$HOME/.config")
    line=$(grep -m1 '^XDG_PICTURES_DIR=' "$config/user-dirs.dirs" 2>/dev/null) || true
    value=${line#XDG_PICTURES_DIR=}
    value=${value#\"}
    value=${value%\"}
    if [[ $value == '$HOME'* ]]; then
        value=$HOME${value#'$HOME'}
    fi
    while [[ $value == */ && $value != / ]]; do
        value=${value%/}
    done
    if [[ $value == /* && $value != "$HOME" ]]; then echo "$value"; else echo "$HOME/Pictures"; fi
}

# How a file is listed: a test that rewrote it changes its size or time.
user_folders_file_format='%p %s bytes, %TY-%Tm-%Td %TT\n'

# The entries of a folder that pass the tests given (find's, none for all), each file with its size
# and time, any other entry by its name alone.
#   list_with_times FOLDER FIND_TEST...
list_with_times() {
    local folder=$1
    shift
    find "$folder" -xdev "$@" \( -type f -printf "$user_folders_file_format" -o -printf '%p\n' \) \
        2>/dev/null || true
}

# The exported wallpapers in a folder, when it exists.
wallpapers_in() {
    if [[ -d $1 ]]; then
        list_with_times "$1" -mindepth 1 -maxdepth 1 -name "${user_folders_game}_*.jpg"
    fi
}

# What git sees in the tree as changed or new and not ignored, outside the pruned folders, each
# path with git's two status letters; without git, or outside a checkout, every file of the tree.
#   source_tree_listing ROOT PRUNED_FOLDER...
source_tree_listing() {
    local root=$1
    shift
    local top entry path pruned prune=()
    top=$(git -C "$root" rev-parse --show-toplevel 2>/dev/null) || top=""
    if [[ -z $top || ! $top -ef $root ]]; then
        for pruned in "$root/.git" "$@"; do
            prune+=(-path "$pruned" -prune -o)
        done
        find "$root" -xdev "${prune[@]}" -print 2>/dev/null || true
        return 0
    fi
    # A build folder in the tree that .gitignore does not name is not even walked.
    local pathspecs=()
    for pruned in "$@"; do
        if [[ $pruned == "$root"/* && $pruned != *[][*?]* ]]; then
            pathspecs+=(":(exclude,literal)${pruned#"$root"/}")
        fi
    done
    # No optional locks: git leaves its index alone for a developer's git running meanwhile.
    while IFS= read -r -d '' entry; do
        path=$root/${entry:3}
        for pruned in "$@"; do
            # shellcheck disable=SC2053  # a pruned folder may be a pattern
            if [[ $path == $pruned || $path == $pruned/* ]]; then
                continue 2
            fi
        done
        echo "$path (git: ${entry:0:2})"
    done < <(git -C "$root" --no-optional-locks status --porcelain=v1 -z --untracked-files=all --no-renames \
        -- "${pathspecs[@]}" 2>/dev/null)
}

user_folders_listing() {
    local root=$1
    shift
    local data pictures
    data=$(xdg_folder "${XDG_DATA_HOME:-}" "$HOME/.local/share")
    while [[ $data == */ && $data != / ]]; do
        data=${data%/}
    done
    pictures=$(pictures_folder)
    {
        if [[ -e $data/$user_folders_game ]]; then
            list_with_times "$data/$user_folders_game"
        else
            echo "$data/$user_folders_game (none)"
        fi
        if [[ -d $data ]]; then
            # The desktop's trash may take a file of any name.
            find "$data" -xdev -mindepth 1 -maxdepth 2 \
                \( -path "$data/$user_folders_game" -o -path "$data/Trash" \) -prune -o \
                -path "$data/*/*" -type f \
                \( -name 'UserData*' -o -name 'CheckSum*' -o -name "${user_folders_game}_*.jpg" \) \
                -printf "$user_folders_file_format" 2>/dev/null || true
        fi
        # The game makes the pictures folder when a fresh account has none.
        [[ -e $pictures ]] || echo "$pictures (none)"
        wallpapers_in "$pictures"
        wallpapers_in "$PWD/Wallpaper"
        source_tree_listing "$root" "$@"
    } | LC_ALL=C sort -u
}

user_folders_compare() {
    if [[ "$2" == "$1" ]]; then
        return 0
    fi
    echo "FAIL: the tests touched the user's folders or the source tree" \
        "(+ appeared, - vanished or changed):" >&2
    diff <(echo "$1") <(echo "$2") | sed -n 's/^> /+ /p; s/^< /- /p' >&2
    return 1
}
