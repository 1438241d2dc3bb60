#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace testing {

// What /proc tells of another process of the test's.

// The processes that pid's threads started and that still have it as their parent.
std::vector<pid_t> childrenOf(pid_t pid);

// Whether it has ended: gone, or a zombie that nobody reaped yet.
bool processEnded(pid_t pid);

// What its open descriptors lead to, as /proc/<pid>/fd shows the links (paths, "socket:[...]").
std::vector<std::string> openFilesOf(pid_t pid);

}  // namespace testing
