#pragma once

// Tests that run as root and must meet file permissions as a player does: root passes them through
// three capabilities, which a thread can give up.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing {

namespace filepermissions {

// Changes this thread's sets of the capabilities that pass file permissions (override, read and
// search, owner) through change(sets, bit); false when the kernel refuses.
template <typename Change>
bool changePassingCapabilities(Change change) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        change(data[0], 1u << capability);
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace filepermissions

// File permissions bind this thread as they bind a player: the capabilities that pass them leave its
// effective set, until passFilePermissions.
inline bool bindByFilePermissions() {
    return filepermissions::changePassingCapabilities(
        [](__user_cap_data_struct& sets, unsigned bit) { sets.effective &= ~bit; });
}

// The same for good: the capabilities leave every set, so that neither the thread nor a program it
// starts can take them back.
inline bool bindByFilePermissionsForGood() {
    return filepermissions::changePassingCapabilities([](__user_cap_data_struct& sets, unsigned bit) {
        sets.effective &= ~bit;
        sets.permitted &= ~bit;
        sets.inheritable &= ~bit;
    });
}

// The capabilities that pass file permissions back in this thread's effective set, as far as it still
// holds them.
inline bool passFilePermissions() {
    return filepermissions::changePassingCapabilities(
        [](__user_cap_data_struct& sets, unsigned bit) { sets.effective |= sets.permitted & bit; });
}

}  // namespace testing
