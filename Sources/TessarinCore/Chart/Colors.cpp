#include "TessarinCore/Chart/Colors.h"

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

bool matchesColor(const std::vector<QString>& stored, const QString& target, double span) {
    if (stored.empty())
        return false;
    const auto t = parseHex(target);
    if (!t)
        return false;
    const double length = std::sqrt(double(t->r * t->r + t->g * t->g + t->b * t->b));
    const double radius = span * std::max(length, 48.0);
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
