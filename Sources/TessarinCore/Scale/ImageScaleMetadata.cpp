/*
 * Writes a picture's scale data as XMP and grades how complete that data is. The packet wraps the
 * elements in the RDF envelope, and each element goes through one helper that escapes its text and
 * drops it when absent or empty. Numbers are turned into trimmed decimal text before they get
 * there. The enum names written out are also the ones read back, so changing one alters both
 * directions.
 */
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include "TessarinCore/Text/CLocale.h"
#include "TessarinCore/Text/XmlEscape.h"

namespace tessarin {

namespace {

// Only the value is escaped; the name goes in as it is and must already be a valid XML name.
void element(QString& out, const QString& indent, const char* name, const std::optional<QString>& value) {
    if (!value || value->isEmpty())
        return;
    out += indent + "<ism:" + QLatin1String(name) + ">" + xmlEscape(*value) + "</ism:" + QLatin1String(name) +
           ">\n";
}

std::optional<QString> numberOrNone(const std::optional<double>& value, int decimals) {
    if (!value)
        return std::nullopt;
    return ImageScaleMetadata::number(*value, decimals);
}

} // namespace

QString ImageScaleMetadata::version() {
    return QStringLiteral("0.1");
}

QString ImageScaleMetadata::namespaceUri() {
    return QStringLiteral("https://tessarin.app/ns/ism/0.1/");
}

QString toString(ImageScaleMetadata::Method method) {
    switch (method) {
    case ImageScaleMetadata::Method::ruler:
        return QStringLiteral("ruler");
    case ImageScaleMetadata::Method::calipers:
        return QStringLiteral("calipers");
    case ImageScaleMetadata::Method::target:
        return QStringLiteral("target");
    case ImageScaleMetadata::Method::optics:
        return QStringLiteral("optics");
    case ImageScaleMetadata::Method::other:
        // Leaves the switch for the shared return below, which also gives a value outside the enum
        // a name.
        break;
    }
    return QStringLiteral("other");
}

std::optional<ImageScaleMetadata::Method> scaleMethodFromString(const QString& text) {
    // Compares with the written names, so the two cannot drift apart; a new method must be added
    // to this list to be readable. The match is exact, including case, and unknown text gives none
    // rather than the method other.
    for (auto method : {ImageScaleMetadata::Method::ruler, ImageScaleMetadata::Method::calipers,
                        ImageScaleMetadata::Method::target, ImageScaleMetadata::Method::optics,
                        ImageScaleMetadata::Method::other})
        if (toString(method) == text)
            return method;
    return std::nullopt;
}

QString toString(ImageScaleMetadata::Level level) {
    switch (level) {
    case ImageScaleMetadata::Level::a:
        return QStringLiteral("ISM-A");
    case ImageScaleMetadata::Level::b:
        return QStringLiteral("ISM-B");
    case ImageScaleMetadata::Level::c:
        break;
    }
    return QStringLiteral("ISM-C");
}

ImageScaleMetadata::Level ImageScaleMetadata::level() const {
    const auto blank = [](const std::optional<QString>& text) { return !text || text->isEmpty(); };
    // The levels build on each other: a full object box and both sizes still give level a while
    // the uncertainty, time or software is missing.
    if (!uncertainty || blank(measuredAt) || blank(software))
        return Level::a;
    if (!objectBox || objectBox->size() != 4 || !objectWidthMm || !objectHeightMm)
        return Level::b;
    return Level::c;
}

QString ImageScaleMetadata::number(double value, int decimals) {
    QString text = cFixed(value, decimals);
    // The test for a point protects whole numbers: 12.50 becomes 12.5 and 10.00 becomes 10, where
    // the loop stops because the point is gone, instead of going on to 1.
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

// The result is a fragment: the text around it must declare the ism and rdf prefixes, as the
// packet does.
QString ImageScaleMetadata::xmpElements(const QString& indent) const {
    QString out;
    element(out, indent, "version", version());
    element(out, indent, "scale", number(scale, 8));
    element(out, indent, "referenceWidth", QString::number(referenceWidth));
    element(out, indent, "referenceHeight", QString::number(referenceHeight));
    element(out, indent, "method", toString(method));
    element(out, indent, "methodNote", methodNote);
    element(out, indent, "uncertainty", numberOrNone(uncertainty, 6));
    element(out, indent, "measuredAt", measuredAt);
    element(out, indent, "software", software);
    element(out, indent, "plane", plane);
    // A box without exactly four values is left out whole, matching the level, which counts it as
    // missing.
    if (objectBox && objectBox->size() == 4) {
        out += indent + "<ism:objectBox>\n" + indent + "  <rdf:Seq>\n";
        for (qint64 value : *objectBox)
            out += indent + "    <rdf:li>" + QString::number(value) + "</rdf:li>\n";
        out += indent + "  </rdf:Seq>\n" + indent + "</ism:objectBox>\n";
    }
    element(out, indent, "objectWidthMm", numberOrNone(objectWidthMm, 2));
    element(out, indent, "objectHeightMm", numberOrNone(objectHeightMm, 2));
    return out;
}

QString ImageScaleMetadata::packet() const {
    // The six spaces passed as indent set the elements one step inside the Description.
    return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                          "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                          "    <rdf:Description rdf:about=\"\" xmlns:ism=\"") +
           namespaceUri() + "\">\n" + xmpElements(QStringLiteral("      ")) +
           QStringLiteral("    </rdf:Description>\n  </rdf:RDF>\n</x:xmpmeta>\n");
}

} // namespace tessarin
