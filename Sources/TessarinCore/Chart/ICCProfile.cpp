/*
 * Turns a fitted matrix and offset into the bytes of an ICC file. The matrix inverse yields a
 * scale and an offset per channel; from these come three colorants and three tone curves, which
 * together reproduce the matrix and offset. Each tag is built as its own byte block, and only then
 * are the total size, header, table and blocks written, because the table needs the block sizes.
 * Numbers are stored big-endian, and the tags, their signatures and the table entries must keep
 * the same order.
 */
#include "TessarinCore/Chart/ICCProfile.h"

#include "TessarinCore/Chart/ChartProfile.h"

#include <QList>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarin::ICCProfile {

namespace {

constexpr int kCurveEntries = 4096;
constexpr Triple kWhiteD50 = {0.9642, 1.0, 0.8249};

void putU16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void putU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// round(65536 v), halves away from zero.
qint32 s15Fixed16(double v) {
    return qint32(std::round(65536 * v));
}

// Rounds exactly as s15Fixed16 does, so a value that passes can be cast to qint32 without leaving
// its range.
bool fitsS15Fixed16(double v) {
    return std::isfinite(v) && std::round(65536 * v) >= -2147483648.0 &&
           std::round(65536 * v) <= 2147483647.0;
}

// Copies exactly four characters, so shorter names need their trailing space, as in "RGB ".
void putSignature(QByteArray& out, const char* signature) {
    out.append(signature, 4);
}

// Zero bytes up to the next multiple of four, so that each tag starts on a 4-byte boundary: 94
// bytes become 96.
QByteArray padded(QByteArray data) {
    while (data.size() % 4 != 0)
        data.append('\0');
    return data;
}

// Year, month, day from "2024-05-03"; 2026-01-01 for anything else.
std::array<quint16, 3> dateOf(const QString& text) {
    std::vector<quint16> numbers;
    for (const QString& piece : text.split('-', Qt::SkipEmptyParts)) {
        bool ok = false;
        const ushort value = piece.toUShort(&ok, 10);
        // A piece that is not a 16-bit number is dropped without failing; only the count of
        // numbers left decides.
        if (ok)
            numbers.push_back(value);
    }
    if (numbers.size() != 3)
        return {2026, 1, 1};
    return {numbers[0], numbers[1], numbers[2]};
}

} // namespace

QByteArray ascii(const QString& text) {
    QString s = text;
    s.replace(QChar(0x00B7), QLatin1Char('-'));
    s.replace(QChar(0x2013), QLatin1Char('-'));
    // Canonical decomposition, then drop the combining marks: the accents fall away.
    const QString decomposed = s.normalized(QString::NormalizationForm_D);
    QByteArray out;
    // Going by code point rather than UTF-16 unit gives a character outside the basic plane one
    // "?" instead of two.
    for (const uint scalar : decomposed.toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        out.append(scalar < 128 ? char(scalar) : '?');
    }
    return out;
}

QByteArray textDescription(const QString& value) {
    const QByteArray textBytes = ascii(value);
    QByteArray out;
    putSignature(out, "desc");
    putU32(out, 0);
    // The count includes the closing zero. "Abc" gives 4, and the whole tag takes 94 bytes with
    // the empty Unicode and script parts that follow.
    putU32(out, quint32(textBytes.size() + 1));
    out.append(textBytes);
    out.append('\0');
    putU32(out, 0);
    putU32(out, 0);
    putU16(out, 0);
    out.append('\0');
    out.append(QByteArray(67, '\0'));
    return out;
}

QByteArray text(const QString& value) {
    QByteArray out;
    putSignature(out, "text");
    putU32(out, 0);
    out.append(ascii(value));
    out.append('\0');
    return out;
}

QByteArray xyz(const Triple& value) {
    QByteArray out;
    putSignature(out, "XYZ ");
    putU32(out, 0);
    for (double v : value)
        putU32(out, quint32(s15Fixed16(v)));
    return out;
}

QByteArray curve(const std::vector<quint16>& entries) {
    QByteArray out;
    putSignature(out, "curv");
    putU32(out, 0);
    putU32(out, quint32(entries.size()));
    for (quint16 entry : entries)
        putU16(out, entry);
    return out;
}

std::optional<Triple> deviceScale(const ChartProfile& profile) {
    const std::optional<Mat3> inverse = profile.matrix.inverse();
    if (!inverse)
        return std::nullopt;
    // The camera value that the matrix alone, without the offset, sends to white. If it is (0.5,
    // 1, 0.8), the scales are (2, 1, 1.25).
    const Triple v = *inverse * Triple{1, 1, 1};
    if (!(std::min({v[0], v[1], v[2]}) > 0))
        return std::nullopt;
    return Triple{1 / v[0], 1 / v[1], 1 / v[2]};
}

std::optional<QByteArray> data(const ChartProfile& profile, const QString& description,
                               const QString& copyright, const QString& date) {
    const std::optional<Triple> s = deviceScale(profile);
    if (!s)
        return std::nullopt;
    // The inverse is known to exist, because deviceScale has just succeeded on the same matrix.
    // Moved to the camera side, the offset can go into the curves: matrix × (x + o) equals matrix
    // × x + offset.
    const Triple o = *profile.matrix.inverse() * profile.offset;
    const Mat3 M = ColorMatrix::linearSRGBToXYZD50() * profile.matrix;

    std::vector<QByteArray> tags = {textDescription(description), text(copyright), xyz(kWhiteD50)};
    for (int i = 0; i < 3; ++i) {
        // Dividing by the scale undoes the scaling in the curve, and makes the three colorants add
        // up to the XYZ of linear white (1, 1, 1).
        const Triple colorant = {M.rows[0][i] / (*s)[i], M.rows[1][i] / (*s)[i], M.rows[2][i] / (*s)[i]};
        // A colorant past the fixed-point range cannot be written faithfully: no profile then.
        for (double c : colorant)
            if (!fitsS15Fixed16(c))
                return std::nullopt;
        tags.push_back(xyz(colorant));
    }
    for (int i = 0; i < 3; ++i) {
        std::vector<quint16> entries(kCurveEntries);
        for (int j = 0; j < kCurveEntries; ++j) {
            // The curve's input is the camera value times its scale, so the offset is scaled
            // alike. A scaled offset of 0.01 makes entry 0 equal to 655.
            const double K = double(j) / (kCurveEntries - 1) + (*s)[i] * o[i];
            // Clamped to 0…1 before the cast, since a value outside 16 bits would not convert
            // meaningfully.
            entries[size_t(j)] = K < 0 ? 0 : quint16(std::round(std::min(K, 1.0) * 65535));
        }
        tags.push_back(curve(entries));
    }
    // Must match the order in which the tags were pushed above; the table pairs them by index.
    static const char* const kSignatures[] = {"desc", "cprt", "wtpt", "rXYZ", "gXYZ",
                                              "bXYZ", "rTRC", "gTRC", "bTRC"};

    // Nine tags give 128 + 4 + 108 = 240, the offset of the first tag's data.
    const quint32 tableEnd = 128 + 4 + 12 * quint32(tags.size());
    quint32 total = tableEnd;
    for (const QByteArray& tag : tags)
        total += quint32(padded(tag).size());

    QByteArray out;
    putU32(out, total);
    putU32(out, 0);
    // The length is passed because the literal contains zero bytes, at which a plain C string
    // would end.
    out.append("\x02\x10\x00\x00", 4);
    putSignature(out, "scnr");
    putSignature(out, "RGB ");
    putSignature(out, "XYZ ");
    const std::array<quint16, 3> day = dateOf(date);
    for (quint16 part : {day[0], day[1], day[2], quint16(0), quint16(0), quint16(0)})
        putU16(out, part);
    putSignature(out, "acsp");
    putSignature(out, "*nix");
    putU32(out, 0);                  // flags
    putU32(out, 0);                  // device manufacturer
    putU32(out, 0);                  // device model
    out.append(QByteArray(8, '\0')); // device attributes
    putU32(out, 0);                  // perceptual intent
    // The D50 white in the same fixed-point form as kWhiteD50: 0xF6D6 is 63190, and 63190 / 65536
    // ≈ 0.9642.
    putU32(out, 0x0000F6D6);
    putU32(out, 0x00010000);
    putU32(out, 0x0000D32D);
    putSignature(out, "TSRN");
    // 84 bytes are written by now, so 44 zeros fill the header; any field added above shortens
    // this by itself.
    out.append(QByteArray(128 - out.size(), '\0'));

    putU32(out, quint32(tags.size()));
    quint32 offset = tableEnd;
    for (size_t i = 0; i < tags.size(); ++i) {
        putSignature(out, kSignatures[i]);
        putU32(out, offset);
        // The table records the unpadded size while the offset advances by the padded one: a
        // 94-byte tag at 240 puts the next at 336.
        putU32(out, quint32(tags[i].size()));
        offset += quint32(padded(tags[i]).size());
    }
    for (const QByteArray& tag : tags)
        out.append(padded(tag));
    return out;
}

} // namespace tessarin::ICCProfile
