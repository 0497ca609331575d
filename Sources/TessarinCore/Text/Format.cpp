/*
 * Turns doubles into text by two routes. trim takes the shortest digits that read back as the same
 * value and lays them out as whole, plain or exponent text, while fixed prints far more decimals
 * than asked for and rounds the decimal string by hand. Both hand NaN and the infinities to
 * nonFinite first, so the digit code works on finite values.
 */
#include "TessarinCore/Text/Format.h"

#include "TessarinCore/Text/CLocale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tessarin::Format {
namespace {

QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
}

// The shortest round-trip digits of a finite, non-zero value: its significant digits and the
// decimal exponent of the first one.
struct Shortest {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Splits scientific text such as "-1.25e-07" into the sign, the digits "125" and the exponent -7;
// stoi drops the exponent's leading zero.
Shortest shortestDigits(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    Shortest s;
    std::size_t i = 0;
    if (text[i] == '-') {
        s.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i)
        if (text[i] != '.')
            s.digits += text[i];
    s.exponent = std::stoi(text.substr(e + 1));
    return s;
}

// Exponent form with the exponent's leading zeros removed: "1.5e-7", "1e+21".
QString exponentForm(const Shortest& s) {
    std::string out = s.negative ? "-" : "";
    out += s.digits[0];
    if (s.digits.size() > 1)
        out += "." + s.digits.substr(1);
    out += 'e';
    out += s.exponent < 0 ? '-' : '+';
    out += std::to_string(std::abs(s.exponent));
    return QString::fromStdString(out);
}

// pointAt counts the digits before the decimal point. The digits "125" give "0.0125" at exponent
// -2 (pointAt -1, so one zero goes in), "12.5" at exponent 1 and "12500" at exponent 4.
QString plainForm(const Shortest& s) {
    std::string out = s.negative ? "-" : "";
    const int pointAt = s.exponent + 1;
    if (pointAt <= 0) {
        out += "0." + std::string(-pointAt, '0') + s.digits;
    } else if (pointAt >= int(s.digits.size())) {
        out += s.digits + std::string(pointAt - s.digits.size(), '0');
    } else {
        out += s.digits.substr(0, pointAt) + "." + s.digits.substr(pointAt);
    }
    return QString::fromStdString(out);
}

// Whole values from 9e18 up to 1e21, where a 64-bit integer no longer holds them: the shortest digits
// padded with zeros, as JavaScript prints them (2^63 gives 9223372036854776000).
QString wholeDigits(double value) {
    const Shortest s = shortestDigits(value);
    const int zeros = std::max(0, s.exponent + 1 - int(s.digits.size()));
    return QString::fromStdString((s.negative ? "-" : "") + s.digits + std::string(zeros, '0'));
}

} // namespace

QString trim(double value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const double magnitude = std::fabs(value);
    if (value == std::floor(value) && magnitude < 1e21) {
        // Below 9e18 a whole value fits a qint64 exactly, and the cast also turns -0.0 into plain
        // "0".
        if (magnitude < 9e18)
            return QString::number(static_cast<qint64>(value));
        return wholeDigits(value);
    }
    const Shortest s = shortestDigits(value);
    if (magnitude < 1e-4 || magnitude >= 1e21)
        return exponentForm(s);
    return plainForm(s);
}

QString fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // Beyond 1100 decimals every digit of a double's exact value is zero, so longer counts only add zeros.
    const int wanted = std::max(decimals, 0);
    const int kept = std::min(wanted, 1100);
    // With 25 spare decimals printf's own rounding happens far behind the deciding digit. Asked
    // directly for two decimals of 0.125 it may round the tie to even and print 0.12; here the 5
    // stays visible and gives 0.13.
    const int printed = kept + 25;
    // The largest double has 309 digits before the point, so 400 extra characters hold them, the
    // point and the closing null.
    std::vector<char> buffer(std::size_t(printed) + 400);
    // The split below looks for '.', and under some numeric locales printf writes a comma instead.
    const CLocaleScope inC;
    std::snprintf(buffer.data(), buffer.size(), "%.*f", printed, std::fabs(value));
    const std::string text(buffer.data());
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    const std::string fraction = text.substr(point + 1);
    std::string keep = fraction.substr(0, kept);
    const char deciding = fraction.size() > std::size_t(kept) ? fraction[kept] : '0';

    if (deciding >= '5') {
        bool carry = true;
        // The carry runs leftwards through the nines: 9.996 to two decimals keeps "99" with a
        // deciding 6, becomes "00", turns the whole part 9 into 0 and then gains a leading 1,
        // giving "10.00".
        for (auto it = keep.rbegin(); carry && it != keep.rend(); ++it) {
            if (*it == '9') {
                *it = '0';
            } else {
                ++*it;
                carry = false;
            }
        }
        for (auto it = whole.rbegin(); carry && it != whole.rend(); ++it) {
            if (*it == '9') {
                *it = '0';
            } else {
                ++*it;
                carry = false;
            }
        }
        if (carry)
            whole.insert(whole.begin(), '1');
    }
    keep.append(std::size_t(wanted - kept), '0');

    // Zero of either sign prints without a minus, but a negative value that rounds to zero keeps
    // it: -0.001 to two decimals is "-0.00".
    std::string out = std::signbit(value) && value != 0 ? "-" : "";
    out += whole;
    if (wanted > 0)
        out += "." + keep;
    return QString::fromStdString(out);
}

double jsRound(double value) {
    if (!std::isfinite(value))
        return value;
    // Needed because 0.49999999999999994 + 0.5 rounds to 1.0 in binary, so the floor below would
    // give 1.
    if (std::fabs(value) < 0.5)
        return value < 0 ? -0.0 : 0.0;
    return std::floor(value + 0.5);
}

} // namespace tessarin::Format
