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

// Runs `work` (which blocks until the archive answers) off the main thread and hands what it gave or
// threw to `done` on the main thread, unless `owner` is gone by then.
template <typename Work, typename Done> void callArchive(QObject* owner, Work work, Done done) {
    using T = std::invoke_result_t<Work>;
    runInBackground(
        owner,
        [work = std::move(work)]() -> ArchiveCallResult<T> {
            try {
                return {work(), nullptr};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        },
        std::move(done));
}

// The sentence an archive action shows for a caught error: an archive error's own, else the error's
// description.
QString archiveFailureText(const std::exception_ptr& error);
// The status of an archive server error; 0 for anything else.
int archiveServerStatus(const std::exception_ptr& error);

} // namespace tessarin
