#pragma once

#include <QStringList>
#include <mutex>

namespace tessarin {

// Lines about attachments or notes that did not reach the web archive during a push or sync,
// collected while the run goes on and drained by the caller afterwards. One per open library.
class ArchiveLeftBehind {
public:
    ArchiveLeftBehind() = default;
    ArchiveLeftBehind(const ArchiveLeftBehind&) = delete;
    ArchiveLeftBehind& operator=(const ArchiveLeftBehind&) = delete;

    void note(const QString& line);
    // All lines in the order noted; the list is empty afterwards.
    QStringList drain();

private:
    std::mutex lock_;
    QStringList lines_;
};

} // namespace tessarin
