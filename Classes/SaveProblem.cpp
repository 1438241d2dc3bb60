/*
 * Sorts the errno value of a failed read or write into the few kinds a player can be told about,
 * and names each kind for log lines and test messages.
 */
#include "SaveProblem.h"

#include <cerrno>

SaveProblem::Kind SaveProblem::kindOfError(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Kind::DiskFull;
        case EROFS:
            return Kind::ReadOnly;
        case EACCES:
        case EPERM:
            return Kind::NoPermission;
        case EIO:
            return Kind::DiskError;
        default:
            // Every errno value not listed above falls here, 0 included, so a problem always gets
            // a kind and systemText carries the detail.
            return Kind::Other;
    }
}

const char* SaveProblem::nameOf(Kind kind) {
    switch (kind) {
        case Kind::None:
            return "none";
        case Kind::DiskFull:
            return "disk full";
        case Kind::ReadOnly:
            return "read-only";
        case Kind::NoPermission:
            return "no permission";
        case Kind::DiskError:
            return "disk error";
        case Kind::HeldByAnotherGame:
            return "held by another game";
        case Kind::StoreUnreadable:
            return "store unreadable";
        case Kind::StoreTooLarge:
            return "store too large";
        case Kind::Other:
            return "other";
    }
    // Reached only when kind holds a value outside the enumerators, so the caller still gets a
    // printable name.
    return "other";
}
