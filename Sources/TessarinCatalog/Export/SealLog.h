#pragma once

#include <QString>
#include <map>
#include <mutex>

namespace tessarin {

// The outcome of sealing each exported picture, by the written file's name; a later outcome for
// the same name replaces the earlier one. One per open library.
class SealLog {
public:
    SealLog() = default;
    SealLog(const SealLog&) = delete;
    SealLog& operator=(const SealLog&) = delete;

    void note(const QString& fileName, const QString& outcome);
    void clear();
    std::map<QString, QString> all() const;

private:
    mutable std::mutex lock_;
    std::map<QString, QString> outcomes_;
};

} // namespace tessarin
