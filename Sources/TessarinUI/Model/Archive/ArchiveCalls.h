#pragma once

#include "TessarinUI/Model/Background.h"

#include <QString>
#include <exception>
#include <optional>
#include <type_traits>

namespace tessarin {

// What a blocking archive call gave back on its worker thread: its value, or what it threw.
template <typename T> struct ArchiveCallResult {
    std::optional<T> value;
    std::exception_ptr error;
};

// `work` (which blocks until the archive answers) made to hand back what it gave or threw.
template <typename Work> auto catchingArchiveCall(Work work) {
    return [work = std::move(work)]() -> ArchiveCallResult<std::invoke_result_t<Work>> {
        try {
            return {work(), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    };
}

// Runs `work` (which blocks until the archive answers) off the main thread and hands what it gave or
// threw to `done` on the main thread, unless `owner` is gone by then.
template <typename Work, typename Done> void callArchive(QObject* owner, Work work, Done done) {
    runInBackground(owner, catchingArchiveCall(std::move(work)), std::move(done));
}

// The same, where a newer call overtakes an older one: the older's answer, when it comes, is dropped.
template <typename Work, typename Done>
void callArchive(QObject* owner, BackgroundJob& lane, Work work, Done done) {
    runInBackground(owner, lane, catchingArchiveCall(std::move(work)), std::move(done));
}

// The sentence an archive action shows for a caught error: an archive error's own, else the error's
// description.
QString archiveFailureText(const std::exception_ptr& error);
// The status of an archive server error; 0 for anything else.
int archiveServerStatus(const std::exception_ptr& error);

} // namespace tessarin
