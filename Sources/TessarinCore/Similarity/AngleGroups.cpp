/*
 * Groups pictures that were probably taken of one object in quick succession. angleGroups parses
 * the capture times, sorts by them and walks the result once, using couldBeSameObject on
 * neighbours to decide whether a run goes on. That test compares camera, size, time gap and
 * palette, the palette through two one-way colour matches. Times are handled as milliseconds since
 * the epoch and gaps are given in seconds.
 */
#include "TessarinCore/Similarity/AngleGroups.h"

#include "TessarinCore/Chart/Colors.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tessarin::AngleGroups {

namespace {

// Matched with a fixed form first: Qt's own ISO reading also takes dates without a time zone, which
// would silently be read as this machine's local time.
bool isInternetDateTime(const QString& text) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})")));
    return form.match(text).hasMatch();
}

// The share of a's entries that have a near colour in b. Unreadable entries still count in the
// divisor: two matches among four entries give 0.5 even if one cannot be parsed. The list a must
// not be empty, which paletteAgreement ensures.
double oneWay(const QStringList& a, const QStringList& b) {
    std::vector<Rgb> others;
    for (const QString& text : b)
        if (const std::optional<Rgb> c = Colors::parseHex(text))
            others.push_back(*c);
    int matched = 0;
    for (const QString& text : a) {
        const std::optional<Rgb> c = Colors::parseHex(text);
        if (!c)
            continue;
        // The tolerance is a fifth of the colour's length as a vector, and at least 9.6 so that
        // near-black colours can still match. It depends on which side is asked: (100,0,0) allows
        // 20 and misses (122,0,0), which allows 24.4 and does match.
        const double t = 0.2 * std::max(48.0, std::sqrt(double(c->r * c->r + c->g * c->g + c->b * c->b)));
        const bool close = std::any_of(others.begin(), others.end(), [&](const Rgb& d) {
            const double dr = c->r - d.r, dg = c->g - d.g, db = c->b - d.b;
            return dr * dr + dg * dg + db * db <= t * t;
        });
        if (close)
            ++matched;
    }
    return double(matched) / double(a.size());
}

} // namespace

std::optional<double> parseTime(const std::optional<QString>& text) {
    if (!text || text->isEmpty() || !isInternetDateTime(*text))
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // The pattern checks digits only, so a month of 13 gets this far and is caught here.
    if (!time.isValid())
        return std::nullopt;
    return double(time.toMSecsSinceEpoch());
}

QString isoString(double milliseconds) {
    const qint64 whole = qint64(std::floor(milliseconds));
    // Kept non-negative for times before 1970: -1 gives 999 ms after the second at -1000, hence
    // 23:59:59.999 and not a negative fraction.
    const qint64 ms = ((whole % 1000) + 1000) % 1000;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(whole - ms, QTimeZone::utc());
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.")) +
           QStringLiteral("%1Z").arg(ms, 3, 10, QLatin1Char('0'));
}

double paletteAgreement(const QStringList& a, const QStringList& b) {
    if (a.isEmpty() || b.isEmpty())
        return 0;
    // The lower share wins, so a small palette contained in a large one does not count as full
    // agreement.
    return std::min(oneWay(a, b), oneWay(b, a));
}

bool couldBeSameObject(const AngleCandidate& a, const AngleCandidate& b, double gapSeconds,
                       double agreement) {
    // A missing camera equals an empty one, so two pictures without a camera pass this test.
    if (a.camera.value_or(QString()) != b.camera.value_or(QString()))
        return false;
    if (a.width != b.width || a.height != b.height)
        return false;
    const std::optional<double> ta = parseTime(a.capturedAt);
    const std::optional<double> tb = parseTime(b.capturedAt);
    if (!ta || !tb || std::abs(*ta - *tb) > gapSeconds * 1000)
        return false;
    return paletteAgreement(a.colors, b.colors) >= agreement;
}

std::vector<AngleGroup> angleGroups(const std::vector<AngleCandidate>& candidates, double gapSeconds,
                                    double agreement) {
    struct Timed {
        // Points into candidates, which stays unchanged during the call.
        const AngleCandidate* candidate;
        double t;
    };
    std::vector<Timed> timed;
    for (const AngleCandidate& c : candidates)
        if (const std::optional<double> t = parseTime(c.capturedAt))
            timed.push_back({&c, *t});
    // Stable, so pictures with equal times keep their input order.
    std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.t < b.t; });

    std::vector<AngleGroup> groups;
    std::vector<Timed> run;
    auto close = [&] {
        if (run.size() >= 2) {
            AngleGroup group;
            for (const Timed& member : run)
                group.ids.push_back(member.candidate->id);
            group.from = isoString(run.front().t);
            group.to = isoString(run.back().t);
            groups.push_back(std::move(group));
        }
        run.clear();
    };
    for (const Timed& next : timed) {
        // Only the latest member is compared, so a run may outlast the gap: with 10 seconds
        // allowed, pictures at 0, 8 and 16 can form one group. A differing picture in between
        // splits the run. The empty test guards back().
        if (run.empty() || !couldBeSameObject(*run.back().candidate, *next.candidate, gapSeconds, agreement))
            close();
        run.push_back(next);
    }
    // The last run has no successor to end it; without this call its group would be lost.
    close();
    return groups;
}

} // namespace tessarin::AngleGroups
