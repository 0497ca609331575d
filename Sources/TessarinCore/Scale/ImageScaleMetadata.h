#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// The scale record carried by an exported picture, so that a reader with only the file can measure in
// it. Written as XMP elements under the prefix "ism".
struct ImageScaleMetadata {
    enum class Method { ruler, calipers, target, optics, other };
    enum class Level { a, b, c };

    // Millimetres on the object per pixel of the picture described.
    double scale = 0;
    qint64 referenceWidth = 0;
    qint64 referenceHeight = 0;
    Method method = Method::other;
    std::optional<QString> methodNote;
    // Relative standard uncertainty of `scale`.
    std::optional<double> uncertainty;
    // yyyy-MM-dd
    std::optional<QString> measuredAt;
    std::optional<QString> software;
    std::optional<QString> plane;
    // x, y, width, height in pixels from the top left.
    std::optional<std::vector<qint64>> objectBox;
    std::optional<double> objectWidthMm;
    std::optional<double> objectHeightMm;

    static QString version();
    static QString namespaceUri();

    double pixelsPerInch() const { return 25.4 / scale; }
    Level level() const;

    // Fixed point with `decimals` decimals, then trailing zeros and a trailing point dropped.
    static QString number(double value, int decimals);

    // The elements, one a line, each line beginning with `indent`.
    QString xmpElements(const QString& indent) const;
    // A complete XMP packet holding the elements alone.
    QString packet() const;

    bool operator==(const ImageScaleMetadata&) const = default;
};

QString toString(ImageScaleMetadata::Method method);
std::optional<ImageScaleMetadata::Method> scaleMethodFromString(const QString& text);
QString toString(ImageScaleMetadata::Level level);

} // namespace tessarin
