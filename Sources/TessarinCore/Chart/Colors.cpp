/*
 * Converts colours between 8-bit channels and hex text, measures them, and compares stored colours
 * with a searched one. The search parses each stored text and holds its distance against a radius
 * that grows with the target's own length in RGB space. The functions share no state, and an
 * unreadable text shows in the return value.
 */
#include "TessarinCore/Chart/Colors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace tessarin::Colors {

namespace {

std::optional<int> hexPair(QStringView pair) {
    int value = 0;
    for (QChar c : pair) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QString hexOf(Rgb color) {
    auto channel = [](int v) {
        return QStringLiteral("%1").arg(std::clamp(v, 0, 255), 2, 16, QLatin1Char('0'));
    };
    return QStringLiteral("#") + channel(color.r) + channel(color.g) + channel(color.b);
}

// The first character is skipped unchecked and anything past the seventh is ignored, so
// "#ff8000aa" reads as 255, 128, 0.
std::optional<Rgb> parseHex(const QString& text) {
    if (text.size() < 7)
        return std::nullopt;
    const QStringView digits = QStringView(text).mid(1, 6);
    const auto r = hexPair(digits.mid(0, 2));
    const auto g = hexPair(digits.mid(2, 2));
    const auto b = hexPair(digits.mid(4, 2));
    if (!r || !g || !b)
        return std::nullopt;
    return Rgb{*r, *g, *b};
}

std::optional<QString> normaliseHex(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    digits = digits.toLower();
    // True for an empty text as well; the length test below turns that away.
    const bool allHex = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
    if (!allHex)
        return std::nullopt;
    // "#F80" has become "f80" by now and ends as "#ff8800".
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    else if (digits.size() != 6)
        return std::nullopt;
    return QStringLiteral("#") + digits;
}

double valueOf(const QString& hex) {
    const std::optional<Rgb> c = parseHex(hex);
    return c ? std::max({c->r, c->g, c->b}) / 255.0 : std::nan("");
}

// The floor of 48 keeps dark colours from having almost no radius: at span 0.2 black gets 9.6,
// while (200, 100, 50), about 229 long, gets 45.8.
double spanRadius(Rgb color, double span) {
    return span *
           std::max(std::sqrt(double(color.r * color.r + color.g * color.g + color.b * color.b)), 48.0);
}

double luminanceOf(int r, int g, int b) {
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
}

double chromaOf(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b});
}

std::vector<QString> storedColors(const std::optional<QString>& json) {
    if (!json || json->isEmpty())
        return {};
    // Fragments are allowed: wrap the text so that a bare value parses too.
    const QJsonDocument document = QJsonDocument::fromJson("[" + json->toUtf8() + "]");
    // A text such as "1,2" parses once wrapped but gives two elements and is refused here.
    if (!document.isArray() || document.array().size() != 1)
        return {};
    // One item that is not a string rejects the whole list; an empty list is still a valid result
    // and differs from nothing.
    auto texts = [](const QJsonValue& value) -> std::optional<std::vector<QString>> {
        if (!value.isArray())
            return std::nullopt;
        std::vector<QString> out;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                return std::nullopt;
            out.push_back(item.toString());
        }
        return out;
    };
    const QJsonValue top = document.array().first();
    if (const auto list = texts(top))
        return *list;
    if (!top.isObject())
        return {};
    std::optional<std::vector<QString>> colors = texts(top.toObject().value(QStringLiteral("colors")));
    if (!colors)
        return {};
    // An unreadable or absent tinge list is ignored, whereas the colors list is required.
    if (const auto tinge = texts(top.toObject().value(QStringLiteral("tinge"))))
        colors->insert(colors->end(), tinge->begin(), tinge->end());
    return *colors;
}

bool matchesColor(const std::vector<QString>& stored, const QString& target, double span) {
    if (stored.empty())
        return false;
    const auto t = parseHex(target);
    if (!t)
        return false;
    // The radius follows the target, so swapping target and stored colour can change the answer.
    // With a black target at span 0.2, (9, 0, 0) matches since 81 is at most 92.16, and (10, 0, 0)
    // does not.
    const double radius = spanRadius(*t, span);
    for (const QString& text : stored) {
        const auto c = parseHex(text);
        if (!c)
            continue;
        const double dr = c->r - t->r, dg = c->g - t->g, db = c->b - t->b;
        if (dr * dr + dg * dg + db * db <= radius * radius)
            return true;
    }
    return false;
}

} // namespace tessarin::Colors
