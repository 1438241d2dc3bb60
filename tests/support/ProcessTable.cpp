/*
 * Reads /proc to list a process's children, tell whether it has ended, and list what its
 * descriptors point to. A process or file that has vanished gives an empty list, or counts as
 * ended, rather than throwing.
 */
#include "ProcessTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing {

namespace fs = std::filesystem;

std::vector<pid_t> childrenOf(pid_t pid) {
    std::vector<pid_t> children;
    std::error_code error;
    // Each thread keeps its own children file, so every task is walked; the error code turns a
    // vanished process into an empty list.
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream list(task.path() / "children");
        pid_t child = 0;
        while (list >> child) {
            children.push_back(child);
        }
    }
    return children;
}

bool processEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // A stat file that cannot be read means no such process, so it counts as ended.
    if (!std::getline(stat, line)) {
        return true;
    }
    // The state follows the command's name in parentheses, which may hold anything.
    const size_t close = line.rfind(')');
    // The state letter sits two characters past the last ')': in "12 (a) b) Z 1" that is Z. Z
    // (zombie) and X (dead) count as ended, and so does a malformed line.
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' ||
           line[close + 2] == 'X';
}

std::vector<std::string> openFilesOf(pid_t pid) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code linkError;
        // A descriptor closed between listing and reading its link is skipped.
        const fs::path target = fs::read_symlink(fd.path(), linkError);
        if (!linkError) {
            files.push_back(target.string());
        }
    }
    return files;
}

}  // namespace testing
