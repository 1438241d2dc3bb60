#!/usr/bin/env bash
# The test command's check of the user's folders (scripts/user-folders.sh) on a desktop made up in
# this test's own home. Each case lays the desktop anew, lists it, writes as another program or as a
# stray test would, lists it again and compares: what other programs write passes unremarked; what
# the game or a test could leave fails, naming the file. Then test.sh itself, its builds and tests
# faked, stays green while other programs write and fails naming a save a test wrote.
#
#   UserFoldersCheckTest.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail

source_dir=$1
scratch=$2
source "$source_dir/scripts/user-folders.sh"
source "$source_dir/tests/install/Checks.sh"
command -v git >/dev/null 2>&1 || die "git is not installed"
# Only the made-up tree's own git: nothing from a git command that may have started the tests.
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_CEILING_DIRECTORIES
export GIT_CONFIG_NOSYSTEM=1

home=$scratch/home
data=$home/.local/share
saves=$data/Kestrova
pictures=$home/Bilder
tree=$scratch/tree
started_in=$scratch/started-in

# A desktop in use: other programs' data, the player's saves, an earlier wallpaper, a photo, and a
# checkout with the developer's uncommitted work and build folders, one of them not ignored. The
# checkout holds the test command's scripts, installing nothing.
lay_desktop() {
    rm -rf "$scratch"
    mkdir -p "$home/.config" "$data/Trash/files" "$data/Trash/info" "$saves" "$pictures" "$home/Pictures" \
        "$tree/src" "$tree/scripts" "$tree/build/app" "$tree/build-clang" "$tree/out-of-ignore" "$started_in"
    export HOME=$home
    unset XDG_DATA_HOME XDG_CONFIG_HOME
    # The game exports into the pictures folder the desktop names, not ~/Pictures.
    echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$home/.config/user-dirs.dirs"
    echo '<xbel/>' >"$data/recently-used.xbel"
    printf 'save' >"$saves/UserData.bin"
    printf 'crc' >"$saves/CheckSum.cs"
    printf 'jpeg' >"$pictures/Kestrova_HarborDawn.jpg"
    printf 'jpeg' >"$pictures/holiday.jpg"

    cp "$source_dir/.gitignore" "$tree/.gitignore"
    echo 'project(Made)' >"$tree/CMakeLists.txt"
    echo 'int main() {}' >"$tree/src/main.cpp"
    cp "$source_dir/scripts/test.sh" "$source_dir/scripts/user-folders.sh" "$source_dir/scripts/build.sh" \
        "$tree/scripts/"
    printf '#!/bin/sh\n' >"$tree/scripts/install-deps.sh"
    chmod +x "$tree/scripts/install-deps.sh"
    git -C "$tree" init -q -b main
    git -C "$tree" add -A
    git -C "$tree" -c user.name=Test -c user.email=test@kestrova.invalid commit -q -m 'A tree'
    echo '// half done' >>"$tree/src/main.cpp"
    echo 'notes' >"$tree/notes.txt"
    echo 'object' >"$tree/build/app/main.o"
    cd "$started_in"
}

listing() {
    user_folders_listing "$tree" "$tree/build*" "$tree/out-of-ignore"
}

# --- What other programs write ------------------------------------------------------------------

file_manager_lists_a_recent_file() {
    echo '<xbel><bookmark href="file:///tmp/a"/></xbel>' >"$data/recently-used.xbel"
    mkdir -p "$data/gvfs-metadata"
    echo 'meta' >"$data/gvfs-metadata/home"
}
desktop_trashes_a_copy_of_a_save() {
    printf 'old save' >"$data/Trash/files/UserData.bin"
    echo '[Trash Info]' >"$data/Trash/info/UserData.bin.trashinfo"
}
screenshot_tool_saves_into_the_pictures_folder() {
    printf 'png' >"$pictures/Screenshot from today.png"
    printf 'jpeg' >"$home/Pictures/Kestrova_HarborDawn.jpg"
}
editor_keeps_a_swap_file() {
    printf 'swap' >"$tree/src/.main.cpp.swp"
}
language_server_indexes_the_tree() {
    mkdir -p "$tree/.cache/clangd/index"
    printf 'index' >"$tree/.cache/clangd/index/main.cpp.idx"
    printf '[]' >"$tree/compile_commands.json"
}
builds_write_into_their_folders() {
    echo 'object' >"$tree/build/app/other.o"
    echo 'object' >"$tree/out-of-ignore/game.o"
}

# --- What only the game or a stray test writes --------------------------------------------------

test_saves_into_the_games_data_folder() {
    printf 'save' >"$saves/UserDataSecondary.bin"
    expected="$saves/UserDataSecondary.bin"
}
test_rewrites_the_players_save_as_it_was() {
    # The same bytes, a second later: only the time tells.
    touch -d '+1 second' "$saves/UserData.bin"
    expected="$saves/UserData.bin"
}
test_saves_into_a_folder_named_after_itself() {
    mkdir -p "$data/CreditsScreenTest"
    printf 'save' >"$data/CreditsScreenTest/UserData.bin"
    expected="$data/CreditsScreenTest/UserData.bin"
}
game_exports_a_wallpaper_into_the_pictures_folder() {
    printf 'jpeg' >"$pictures/Kestrova_RoseGarden.jpg"
    expected="$pictures/Kestrova_RoseGarden.jpg"
}
game_falls_back_to_the_current_folders_wallpaper_folder() {
    mkdir -p "$started_in/Wallpaper"
    printf 'jpeg' >"$started_in/Wallpaper/Kestrova_RoseGarden.jpg"
    expected="$started_in/Wallpaper/Kestrova_RoseGarden.jpg"
}
game_makes_a_fresh_accounts_pictures_folder_before() {
    rm -rf "$pictures"
}
game_makes_a_fresh_accounts_pictures_folder() {
    mkdir -p "$pictures"
    expected="$pictures (none)"
}
test_writes_a_new_file_into_the_tree() {
    mkdir -p "$tree/tests/data"
    echo 'out' >"$tree/tests/data/output.txt"
    expected="$tree/tests/data/output.txt (git: ??)"
}
test_changes_a_committed_file() {
    echo 'changed' >>"$tree/CMakeLists.txt"
    expected="$tree/CMakeLists.txt (git:  M)"
}
test_removes_a_committed_file() {
    rm "$tree/CMakeLists.txt"
    expected="$tree/CMakeLists.txt (git:  D)"
}

# Whether the check's report names the line: appeared or vanished, a file with any size and time.
#   names REPORT LINE
names() {
    local reported
    while IFS= read -r reported; do
        case $reported in
            "+ $2" | "- $2" | "+ $2 "[0-9]*" bytes, "* | "- $2 "[0-9]*" bytes, "*) return 0 ;;
        esac
    done <<<"$1"
    return 1
}

# Lays the desktop (then runs NAME_before, where there is one), lists it, runs NAME's writes and
# compares. Writes that set `expected` to a line expect the check to fail naming it; others expect
# it to pass and say nothing.
check_case() {
    local name=$1 before status=0 report
    expected=""
    lay_desktop
    if declare -F "${name}_before" >/dev/null; then
        "${name}_before"
    fi
    before=$(listing)
    "$name"
    report=$(user_folders_compare "$before" "$(listing)" 2>&1) || status=$?
    if [[ -z $expected ]]; then
        if ((status != 0)) || [[ -n $report ]]; then
            fail "$name: the check failed:"$'\n'"$report"
        fi
    elif ((status == 0)); then
        fail "$name: the check passed; it should have named $expected"
    elif ! names "$report" "$expected"; then
        fail "$name: the check failed without naming $expected:"$'\n'"$report"
    fi
}

for name in file_manager_lists_a_recent_file desktop_trashes_a_copy_of_a_save \
    screenshot_tool_saves_into_the_pictures_folder editor_keeps_a_swap_file language_server_indexes_the_tree \
    builds_write_into_their_folders test_saves_into_the_games_data_folder \
    test_rewrites_the_players_save_as_it_was test_saves_into_a_folder_named_after_itself \
    game_exports_a_wallpaper_into_the_pictures_folder \
    game_falls_back_to_the_current_folders_wallpaper_folder \
    game_makes_a_fresh_accounts_pictures_folder test_writes_a_new_file_into_the_tree \
    test_changes_a_committed_file test_removes_a_committed_file; do
    check_case "$name"
done

# --- The test command ----------------------------------------------------------------------------

# The made-up tree's test.sh, started from another folder, with cmake and ctest faked on PATH: each
# ctest run writes what WRITES (shell) says, as tests would. Sets `status` and `report` (all it said).
#   run_test_command WRITES
run_test_command() {
    local fakes=$scratch/fakes
    mkdir -p "$fakes"
    printf '#!/bin/sh\nexit 0\n' >"$fakes/cmake"
    printf '#!/bin/sh\n%s\n' "$1" >"$fakes/ctest"
    chmod +x "$fakes/cmake" "$fakes/ctest"
    status=0
    report=$(PATH=$fakes:$PATH "$tree/scripts/test.sh" 2>&1) || status=$?
}

unset KESTROVA_BUILD_DIR KESTROVA_CLANG_BUILD_DIR
lay_desktop
run_test_command "echo '<xbel/>' >>$(printf %q "$data/recently-used.xbel")
mkdir -p $(printf %q "$data/Trash/files") && echo old >$(printf %q "$data/Trash/files/notes.txt")
echo swap >$(printf %q "$tree/src/.main.cpp.swp")"
if ((status != 0)) || [[ $report == *FAIL* ]]; then
    fail "test.sh failed while other programs wrote ($status):"$'\n'"$report"
fi
lay_desktop
run_test_command "printf save >$(printf %q "$saves/UserDataSecondary.bin")"
if ((status == 0)); then
    fail "test.sh passed while a test wrote a save into the user's data folder"
elif ! names "$report" "$saves/UserDataSecondary.bin"; then
    fail "test.sh failed without naming the save a test wrote:"$'\n'"$report"
fi

finish_checks "the folder check, alone and in test.sh, passes other programs' writes and names a test's"
