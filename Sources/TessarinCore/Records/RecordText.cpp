/*
 * Holds the text rules the exporters share: reading numbers independently of the locale, ordering
 * text, forming CSV, JSON and XML name text, and deriving coverage texts from a map of values.
 * strictNumber is the common gate, since years, coordinates and the formula test behind csvCell
 * all pass through it; changing what it accepts changes all three. valueOf keeps a missing key
 * apart from an empty value, so callers that want both treated alike test for emptiness
 * themselves.
 */
#include "TessarinCore/Records/RecordText.h"

#include "TessarinCore/Text/TextTrim.h"

#include "TessarinCore/Records/JSONDocument.h"
#include "TessarinCore/Text/CLocale.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessarin::Exporters {

namespace {

// Years a 64-bit whole number cannot hold, and non-finite ones, have no digits: both count as no
// number. Larger years keep the digits of the nearest number a double holds.
std::optional<double> yearNumber(const QString& text) {
    const std::optional<double> number = strictNumber(text);
    // The limit itself is refused too, because pad casts the result to qint64 and casting a double
    // out of range is undefined.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9223372036854775808.0)
        return std::nullopt;
    return number;
}

// Cuts off the fraction and pads to at least four digits: "800" gives "0800", "-44.7" gives
// "-0044" and "12345" stays as it is. Text that yearNumber refuses counts as year 0. The sign is
// set aside during padding, or the zeros would land in front of it.
QString pad(const QString& text) {
    const double whole = std::trunc(yearNumber(text).value_or(0));
    QString digits = QString::number(static_cast<qint64>(std::fabs(whole)));
    digits = digits.rightJustified(4, u'0');
    return whole < 0 ? u'-' + digits : digits;
}

} // namespace

QString arkResolverBase() {
    return QStringLiteral("https://n2t.net/");
}

QString ownNamespaceUri() {
    return QStringLiteral("https://tessarin.app/ns/1.0/");
}

// Accepts a text only if the whole of it is one number. strtod skips leading white space by
// itself, so that is refused beforehand, and the end check refuses anything left over, as in "12
// mm". It also reads "inf" and "nan", which is why yearNumber and coordinate test for finite
// values.
std::optional<double> strictNumber(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    if (first == u' ' || first == u'\t' || first == u'\n' || first == u'\v' || first == u'\f' ||
        first == u'\r')
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// Comparing QStrings directly goes by UTF-16 units, which puts characters beyond U+FFFF before
// those from U+E000 on, because surrogates start at U+D800. Going by code points puts them after.
bool codePointLess(const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Normalizing first makes an accented letter compare equal whether it is stored as one character
// or as a letter plus a combining mark.
bool textLess(const QString& a, const QString& b) {
    return codePointLess(a.normalized(QString::NormalizationForm_C),
                         b.normalized(QString::NormalizationForm_C));
}

// Works by visible character, so a letter with a combining mark becomes one underscore, not two.
// "Größe 2" gives "Gr__e_2".
QString xmlName(const QString& text) {
    QString out;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next != -1 && next <= text.size();
         next = graphemes.toNextBoundary()) {
        const QStringView piece = QStringView(text).mid(start, next - start);
        const QChar c = piece.front();
        const bool asciiAlnum = piece.size() == 1 && c.unicode() < 128 && c.isLetterOrNumber();
        out += asciiAlnum ? c : u'_';
        start = next;
        if (next == text.size())
            break;
    }
    // An XML name may not start with a digit or be empty, so "2nd" becomes "_2nd" and the empty
    // text becomes "_".
    if (out.isEmpty() || !(out.front().isLetter() || out.front() == u'_'))
        out.prepend(u'_');
    return out;
}

namespace {

// A spreadsheet runs a cell (or, in some readers, any line of it) that begins with one of these as a
// formula; the fullwidth forms count, since some spreadsheets fold them to their ASCII twins. A line
// that is a whole number stays as it is.
bool startsFormula(QStringView rest) {
    // The text must not be empty, since front is read at once; csvCell calls this only at a
    // position inside its text.
    switch (rest.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case 0xFF1D: // ＝
    case 0xFF0B: // ＋
    case 0xFF0D: // －
    case 0xFF20: // ＠
        break;
    default:
        return false;
    }
    qsizetype end = 1;
    while (end < rest.size() && rest[end] != u'\n' && rest[end] != u'\r')
        ++end;
    // Only the current line is judged: "-12.5" is a plain number and passes, while "-12+A1" counts
    // as a formula.
    return !strictNumber(rest.left(end).toString());
}

} // namespace

QString csvCell(const QString& text) {
    QString cell;
    cell.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A line starts after a line feed or a lone carriage return. Between the two halves of a
        // CR LF pair none does, so the pair is not split by an apostrophe.
        const bool lineStarts = i == 0 || text[i - 1] == u'\n' || (text[i - 1] == u'\r' && text[i] != u'\n');
        if (lineStarts && startsFormula(QStringView(text).mid(i)))
            cell += u'\'';
        cell += text[i];
    }
    // Quoted for every separator a spreadsheet may read with: a comma, a semicolon (the list separator
    // of many locales) or a tab.
    static const QString needsQuotes = QStringLiteral("\",;\t\n\r");
    if (std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return needsQuotes.contains(c); })) {
        // Inner quotes are doubled before the outer ones are added, which would otherwise be
        // doubled as well. The apostrophes are already in, so they end up inside the quotes.
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = u'"' + cell + u'"';
    }
    return cell;
}

QString jsonString(const QString& text) {
    return JSONDocument::quoted(text, JSONDocument::ShortEscapes::whitespace);
}

QString jsonObject(const std::map<QString, QString>& values) {
    std::vector<const std::pair<const QString, QString>*> entries;
    for (const auto& entry : values)
        entries.push_back(&entry);
    // The map is ordered by UTF-16 units, so its entries are sorted again with textLess. The sort
    // is stable, so keys that differ only in normalization keep the map's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto* a, const auto* b) { return textLess(a->first, b->first); });
    QString out = QStringLiteral("{");
    for (const auto* entry : entries) {
        if (out.size() > 1)
            out += u',';
        out += jsonString(entry->first) + u':' + jsonString(entry->second);
    }
    out += u'}';
    return out;
}

// Needs both coordinates: if either is missing, unreadable or out of range the result is empty,
// even when a place name is known.
std::optional<QString> spatialCoverage(const std::map<QString, QString>& values) {
    const std::optional<double> north = FindCoordinate::latitude(valueOf(values, QStringLiteral("find_lat")));
    const std::optional<double> east = FindCoordinate::longitude(valueOf(values, QStringLiteral("find_lon")));
    if (!north || !east)
        return std::nullopt;
    QString text =
        QStringLiteral("north=") + cFixed(*north, 5) + QStringLiteral("; east=") + cFixed(*east, 5);
    const QString place = valueOf(values, QStringLiteral("find_place")).value_or(QString()).trimmed();
    if (!place.isEmpty())
        text += QStringLiteral("; name=") + place;
    return text;
}

// Years go before the free period text. From "-50" to "120" gives "-0050/0120", a start alone
// "0120/..", an end alone "../0120". Only with neither is the period returned, just as stored.
std::optional<QString> temporalCoverage(const std::map<QString, QString>& values) {
    const QString from = valueOf(values, QStringLiteral("period_from")).value_or(QString()).trimmed();
    const QString to = valueOf(values, QStringLiteral("period_to")).value_or(QString()).trimmed();
    if (!from.isEmpty() && !to.isEmpty())
        return pad(from) + u'/' + pad(to);
    if (!from.isEmpty())
        return pad(from) + QStringLiteral("/..");
    if (!to.isEmpty())
        return QStringLiteral("../") + pad(to);
    const std::optional<QString> period = valueOf(values, QStringLiteral("period"));
    if (period && !period->isEmpty())
        return period;
    return std::nullopt;
}

QString arkResolverUrl(const QString& ark) {
    return arkResolverBase() + ark;
}

std::optional<QString> firstNonEmpty(const std::vector<std::optional<QString>>& texts) {
    for (const std::optional<QString>& text : texts)
        if (text && !text->isEmpty())
            return text;
    return std::nullopt;
}

std::optional<QString> valueOf(const std::map<QString, QString>& values, const QString& key) {
    const auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

} // namespace tessarin::Exporters

namespace tessarin::FindCoordinate {

namespace {

// Blanks around the number are removed first because strictNumber refuses them. The limit itself
// is allowed: a latitude of 90 passes and 90.1 does not.
std::optional<double> coordinate(const std::optional<QString>& text, double limit) {
    if (!text)
        return std::nullopt;
    const std::optional<double> value = Exporters::strictNumber(TextTrim::trimSpacesAndTabs(*text));
    if (!value || !std::isfinite(*value) || std::fabs(*value) > limit)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> latitude(const std::optional<QString>& text) {
    return coordinate(text, 90);
}

std::optional<double> longitude(const std::optional<QString>& text) {
    return coordinate(text, 180);
}

} // namespace tessarin::FindCoordinate
