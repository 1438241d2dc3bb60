#include "SaveNotices.h"

#include "TextTable.h"

namespace {

using Kind = SaveProblem::Kind;

constexpr const char* kSection = "ui";

// Every "{name}" in text replaced by value.
std::string fill(std::string text, const std::string& name, const std::string& value) {
    const std::string slot = "{" + name + "}";
    for (size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + value.size())) {
        text.replace(at, slot.size(), value);
    }
    return text;
}

// The text id of why the store could not be read, by the kind of its error.
const char* readReasonId(Kind kind) {
    switch (kind) {
        case Kind::DiskError:
            return "save_reason_read_disk_error";
        case Kind::NoPermission:
            return "save_reason_read_no_permission";
        default:
            return "save_reason_read_other";
    }
}

// The text id of why the store could not be written.
const char* writeReasonId(Kind kind) {
    switch (kind) {
        case Kind::DiskFull:
            return "save_reason_disk_full";
        case Kind::ReadOnly:
            return "save_reason_read_only";
        case Kind::NoPermission:
            return "save_reason_no_permission";
        case Kind::DiskError:
            return "save_reason_disk_error";
        case Kind::HeldByAnotherGame:
            return "save_reason_held";
        case Kind::StoreUnreadable:
            return "save_reason_unreadable";
        case Kind::StoreTooLarge:
            return "save_reason_too_large";
        case Kind::None:
        case Kind::Other:
            break;
    }
    return "save_reason_other";
}

}  // namespace

void SaveNotices::afterLaunch(const SaveProblem& problem) {
    if (!problem.any()) {
        return;
    }
    _pending = Notice{Notice::Kind::StoreUnreadable, problem};
    // Every save of this run is refused for this same reason: the player knows it already.
    _told.insert(Kind::StoreUnreadable);
    _unsaved = SaveProblem{Kind::StoreUnreadable, problem.folder, problem.path, problem.error,
                           problem.systemText, false};
}

void SaveNotices::afterSave(const SaveProblem& outcome) {
    if (!outcome.any() || outcome.newStoreWritten) {
        _unsaved.reset();
        if (!outcome.any()) {
            _told.clear();
        }
        // What was waiting to be told is no longer true: the progress is on disk now.
        if (_pending && _pending->kind == Notice::Kind::SaveFailed) {
            _pending.reset();
        }
        return;
    }
    _unsaved = outcome;
    if (!_told.insert(outcome.kind).second) {
        return;
    }
    // A store that a save found unreadable later in the run is told as the launch would tell it.
    const Notice::Kind kind =
        outcome.kind == Kind::StoreUnreadable ? Notice::Kind::StoreUnreadable : Notice::Kind::SaveFailed;
    _pending = Notice{kind, outcome};
}

std::optional<SaveNotices::Notice> SaveNotices::takePending() {
    std::optional<Notice> notice = std::move(_pending);
    _pending.reset();
    return notice;
}

std::optional<SaveNotices::Notice> SaveNotices::unsavedAtExit() {
    if (!_unsaved) {
        return std::nullopt;
    }
    if (_pending && _pending->kind == Notice::Kind::SaveFailed) {
        _pending.reset();
    }
    return Notice{Notice::Kind::UnsavedAtExit, *_unsaved};
}

std::string SaveNotices::reasonOf(const Notice& notice) {
    const SaveProblem& problem = notice.problem;
    const bool reading = notice.kind == Notice::Kind::StoreUnreadable;
    // A save refused because the store could not be read carries the read's error.
    const char* id = reading ? readReasonId(problem.kind == Kind::StoreUnreadable
                                                ? SaveProblem::kindOfError(problem.error)
                                                : problem.kind)
                             : writeReasonId(problem.kind);
    return fill(TextTable::getInstance().getText(kSection, id), "error", problem.systemText);
}

std::string SaveNotices::textOf(const Notice& notice) {
    const char* id = "save_notice_failed";
    if (notice.kind == Notice::Kind::StoreUnreadable) {
        id = "save_notice_unreadable";
    } else if (notice.kind == Notice::Kind::UnsavedAtExit) {
        id = "save_notice_exit";
    }
    const std::string text = TextTable::getInstance().getText(kSection, id);
    return fill(fill(text, "reason", reasonOf(notice)), "folder", notice.problem.folder);
}
