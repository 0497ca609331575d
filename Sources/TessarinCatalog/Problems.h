#pragma once

#include <QDateTime>
#include <QString>
#include <mutex>
#include <optional>
#include <vector>

namespace tessarin {

// The session's problem log: the most recent problems any part of the program ran into, kept in
// memory only, for the "Report a Problem" window. Noting is fire-and-forget from any thread.
class Problems {
public:
    struct Problem {
        QDateTime at;
        QString source;
        QString message;
        std::optional<QString> detail;
        bool operator==(const Problem&) const = default;
    };

    // What the report's header says about the program and the computer.
    struct ReportFacts {
        QString version;  // empty for a development build
        QString build;    // empty when there is no build number
        QString system;   // distribution and kernel
        QString hardware; // the machine name from uname
        QString locale;

        static ReportFacts current();
    };

    static constexpr int limit = 40;
    static constexpr int messageLimit = 2000;
    static constexpr int detailLimit = 4000;
    static constexpr int detailLinesShown = 12;

    static Problems& shared();

    void note(const QString& source, const QString& message,
              const std::optional<QString>& detail = std::nullopt);
    std::vector<Problem> all() const;
    void clear();
    QString report(const QDateTime& now) const;
    QString report(const QDateTime& now, const ReportFacts& facts) const;

private:
    mutable std::mutex lock_;
    std::vector<Problem> list_;
};

} // namespace tessarin
