/*
 * Keeps a short list of problems in memory and turns it into a plain text report. Each note is
 * trimmed, cut to length and stamped before it joins the list, which drops its oldest entries
 * beyond the limit. The list is shared between threads, so note, all and clear each take the lock
 * for themselves. The report works on a copy from all and puts facts about the program and the
 * computer above it.
 */
#include "TessarinCatalog/Problems.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <QTextBoundaryFinder>
#include <sys/utsname.h>

namespace tessarin {
namespace {

bool isTrimmedAway(QChar c) {
    switch (c.unicode()) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        // Covers the plain space as well as others such as the no-break space; the control
        // characters and line separators listed above are not in this category.
        return c.category() == QChar::Separator_Space;
    }
}

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedAway(text[begin]))
        ++begin;
    while (end > begin && isTrimmedAway(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The first `count` user-perceived characters: a cut never splits a letter from its marks or an
// emoji sequence.
QString firstCharacters(const QString& text, int count) {
    // The size counts UTF-16 units, and a perceived character takes at least one of them, so a
    // text this short cannot be over the limit. An e with a separate accent is two units but one
    // character.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        // There is no boundary left, so the text has fewer than `count` characters although it has
        // more units, and it is kept whole.
        if (next < 0)
            return text;
        position = next;
    }
    return text.left(position);
}

QString internetTime(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString paddedLabel(const char* label) {
    return QString::fromLatin1(label).leftJustified(11, ' ');
}

} // namespace

Problems& Problems::shared() {
    static Problems log;
    return log;
}

void Problems::note(const QString& source, const QString& message, const std::optional<QString>& detail) {
    const QString text = trimmed(message);
    if (text.isEmpty())
        return;
    // The time is taken under the lock too, so that entries join the list in the order in which
    // they were stamped.
    std::lock_guard guard(lock_);
    Problem problem{QDateTime::currentDateTimeUtc(), source, firstCharacters(text, messageLimit),
                    detail ? std::optional(firstCharacters(*detail, detailLimit)) : std::nullopt};
    list_.push_back(std::move(problem));
    // With 40 entries held, the 41st makes this erase exactly one, the oldest at the front.
    if (list_.size() > std::size_t(limit))
        list_.erase(list_.begin(), list_.end() - limit);
}

std::vector<Problems::Problem> Problems::all() const {
    std::lock_guard guard(lock_);
    return list_;
}

void Problems::clear() {
    std::lock_guard guard(lock_);
    list_.clear();
}

Problems::ReportFacts Problems::ReportFacts::current() {
    ReportFacts facts;
    facts.version = QCoreApplication::applicationVersion();
    facts.system =
        QSysInfo::prettyProductName() + ", " + QSysInfo::kernelType() + " " + QSysInfo::kernelVersion();
    // Starts zeroed, and the length of the machine name is bounded by its array, so the conversion
    // cannot read past its end. If uname fails, the hardware stays empty.
    utsname name{};
    if (uname(&name) == 0)
        facts.hardware = QString::fromUtf8(name.machine, qstrnlen(name.machine, sizeof name.machine));
    facts.locale = QLocale().name();
    return facts;
}

QString Problems::report(const QDateTime& now) const {
    return report(now, ReportFacts::current());
}

QString Problems::report(const QDateTime& now, const ReportFacts& facts) const {
    const QString version = facts.version.isEmpty() ? QStringLiteral("development build") : facts.version;
    const QString build = facts.build.isEmpty() ? QString() : " (" + facts.build + ")";
    QStringList lines{
        QStringLiteral("TESSARIN — problem report"),
        "Written " + internetTime(now),
        QString(),
        paddedLabel("App") + version + build,
        paddedLabel("System") + facts.system + " (" + facts.hardware + ")",
        paddedLabel("Locale") + facts.locale,
        QString(),
    };

    // all takes the lock and gives it back before returning, so the formatting below does not hold
    // up threads that note problems. The mutex is not recursive: a caller must not hold it here.
    const std::vector<Problem> problems = all();
    if (problems.empty()) {
        lines << QStringLiteral("No problems have been recorded since the app started.") << QString()
              << QStringLiteral(
                     "If something went wrong before that, restart, do it again, and report it then —")
              << QStringLiteral("this list is kept for the session only.");
        return lines.join('\n');
    }

    const auto count = problems.size();
    lines << QString::number(count) + (count == 1 ? " problem" : " problems") + " this session, oldest first:"
          << QString();
    for (const Problem& problem : problems) {
        lines << "— " + internetTime(problem.at) + "  [" + problem.source + "]";
        lines << "  " + problem.message;
        if (problem.detail) {
            // A carriage return and line feed form one character, which does not split a detail.
            static const QRegularExpression lineFeed(QStringLiteral("(?<!\r)\n"));
            const QStringList pieces = problem.detail->split(lineFeed);
            // Only the first 12 pieces are shown, blank ones included; the stored detail itself is
            // not shortened by this.
            for (qsizetype i = 0; i < pieces.size() && i < detailLinesShown; ++i)
                lines << "    " + pieces[i];
        }
        // The blank line also follows the last problem, so the joined report ends with a line
        // feed.
        lines << QString();
    }
    return lines.join('\n');
}

} // namespace tessarin
