#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <mutex>

namespace tessarin {

// What became of sealing one exported picture.
struct SealOutcome {
    bool sealed = false;
    // Sealed: whether the seal carries a countersigned time.
    bool timestamped = false;
    // Unsealed: the sentence saying why.
    QString reason;

    static SealOutcome sealedWith(bool timestamped) { return {true, timestamped, {}}; }
    static SealOutcome unsealed(QString reason) { return {false, false, std::move(reason)}; }
    bool isSealed() const { return sealed; }
    bool operator==(const SealOutcome&) const = default;
};

// The outcome of sealing each exported picture, by the written file's name; a later outcome for
// the same name replaces the earlier one. One per open library.
class SealLog {
public:
    SealLog() = default;
    SealLog(const SealLog&) = delete;
    SealLog& operator=(const SealLog&) = delete;

    void note(const QString& fileName, const SealOutcome& outcome);
    void clear();
    std::map<QString, SealOutcome> all() const;
    // The names left unsealed, in ascending text order.
    QStringList unsealed() const;
    int sealedCount() const;

private:
    mutable std::mutex lock_;
    std::map<QString, SealOutcome> outcomes_;
};

} // namespace tessarin
