#include "TessarinCore/Picture/JpegXmpSegments.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace tessarin {

namespace {

const QByteArray standardNamespace("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray extensionNamespace("http://ns.adobe.com/xmp/extension/\0", 35);
// Each extension segment's share of the extended packet, as Adobe's own writers cut it.
constexpr qsizetype extensionChunk = 65400;

struct Range {
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype bytes = 0; // its UTF-8 length
};

// Where the packet's properties are (the elements directly inside an rdf:Description), and where
// the first description's start tag ends; nothing when the packet does not parse.
struct Layout {
    qsizetype afterFirstDescription = -1;
    std::vector<Range> properties;
};

std::optional<Layout> layoutOf(const QString& text) {
    static const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    QXmlStreamReader reader(text);
    Layout layout;
    int depth = 0;
    int descriptionDepth = -1;
    qsizetype tokenStart = 0;
    qsizetype propertyStart = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (descriptionDepth < 0 && reader.namespaceUri() == rdf && reader.name() == u"Description") {
                descriptionDepth = depth;
                if (layout.afterFirstDescription < 0)
                    layout.afterFirstDescription = reader.characterOffset();
            } else if (descriptionDepth >= 0 && depth == descriptionDepth + 1) {
                propertyStart = tokenStart;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == descriptionDepth + 1 && propertyStart >= 0) {
                const qsizetype end = reader.characterOffset();
                layout.properties.push_back(
                    {propertyStart, end, text.mid(propertyStart, end - propertyStart).toUtf8().size()});
                propertyStart = -1;
            } else if (depth == descriptionDepth) {
                descriptionDepth = -1;
            }
            --depth;
        }
        tokenStart = reader.characterOffset();
    }
    if (reader.hasError() || layout.afterFirstDescription < 0)
        return std::nullopt;
    return layout;
}

// The text without the given ranges (in order, not overlapping).
QString without(const QString& text, const std::vector<Range>& ranges) {
    QString out;
    qsizetype at = 0;
    for (const Range& range : ranges) {
        out += text.mid(at, range.from - at);
        at = range.to;
    }
    return out + text.mid(at);
}

QString withoutPacketWrapper(QString text) {
    static const QRegularExpression wrapper(QStringLiteral("<\\?xpacket[^?]*\\?>\\n?"));
    return text.remove(wrapper);
}

QByteArray guidOf(const QByteArray& extended) {
    return QCryptographicHash::hash(extended, QCryptographicHash::Md5).toHex().toUpper();
}

QString noteElement(const QByteArray& guid) {
    return QStringLiteral(
               "\n      <xmpNote:HasExtendedXMP xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\">") +
           QString::fromLatin1(guid) + QStringLiteral("</xmpNote:HasExtendedXMP>");
}

// The note's own length, the same for every GUID.
qsizetype noteBytes() {
    return noteElement(QByteArray(32, '0')).toUtf8().size();
}

struct Split {
    QByteArray main;
    QByteArray extended;
};

// The largest properties move to the extended packet until the main one fits its segment; the
// rest keep their places, so readers that know no extended XMP still find the short fields.
Split split(const QByteArray& packet) {
    const QString text = QString::fromUtf8(packet);
    std::optional<Layout> layout = layoutOf(text);
    if (!layout) {
        // A packet we cannot take apart goes whole into the extended part behind a bare main packet.
        const QByteArray extended = withoutPacketWrapper(text).toUtf8();
        const QString main = QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                            "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                            "<rdf:Description rdf:about=\"\">") +
                             noteElement(guidOf(extended)) +
                             QStringLiteral("</rdf:Description></rdf:RDF></x:xmpmeta>");
        return {main.toUtf8(), extended};
    }
    std::vector<std::size_t> bySize(layout->properties.size());
    std::iota(bySize.begin(), bySize.end(), 0);
    std::stable_sort(bySize.begin(), bySize.end(), [&](std::size_t a, std::size_t b) {
        return layout->properties[a].bytes > layout->properties[b].bytes;
    });
    std::vector<bool> moved(layout->properties.size(), false);
    qsizetype mainBytes = packet.size() + noteBytes();
    for (std::size_t index : bySize) {
        if (mainBytes <= largestStandardXmp)
            break;
        moved[index] = true;
        mainBytes -= layout->properties[index].bytes;
    }
    std::vector<Range> kept;
    std::vector<Range> gone;
    for (std::size_t k = 0; k < moved.size(); ++k)
        (moved[k] ? gone : kept).push_back(layout->properties[k]);

    const QByteArray extended = withoutPacketWrapper(without(text, kept)).toUtf8();
    // Every property lies after the first description's start tag, so removing some keeps it in place.
    QString main = without(text, gone);
    main.insert(layout->afterFirstDescription, noteElement(guidOf(extended)));
    return {main.toUtf8(), extended};
}

QByteArray segment(const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    QByteArray out("\xFF\xE1", 2);
    out.append(char((length >> 8) & 0xFF));
    out.append(char(length & 0xFF));
    return out + payload;
}

QByteArray bigEndian32(quint32 value) {
    QByteArray out(4, '\0');
    for (int k = 0; k < 4; ++k)
        out[k] = char((value >> (24 - 8 * k)) & 0xFF);
    return out;
}

QByteArray xmpSegments(const QByteArray& packet) {
    if (packet.size() <= largestStandardXmp)
        return segment(standardNamespace + packet);
    const Split parts = split(packet);
    const QByteArray guid = guidOf(parts.extended);
    QByteArray out = segment(standardNamespace + parts.main);
    for (qsizetype offset = 0; offset < parts.extended.size(); offset += extensionChunk)
        out += segment(extensionNamespace + guid + bigEndian32(quint32(parts.extended.size())) +
                       bigEndian32(quint32(offset)) + parts.extended.mid(offset, extensionChunk));
    return out;
}

// Where the leading application segments (JFIF, EXIF, ICC) end.
qsizetype afterApplicationSegments(const QByteArray& jpeg) {
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) >= 0xE0 &&
           uchar(jpeg[at + 1]) <= 0xEF)
        at += 2 + ((qsizetype(uchar(jpeg[at + 2])) << 8) | uchar(jpeg[at + 3]));
    return std::min(at, jpeg.size());
}

} // namespace

QByteArray withXmpSegments(const QByteArray& jpeg, const QByteArray& packet) {
    if (!jpeg.startsWith(QByteArray("\xFF\xD8", 2)))
        return jpeg;
    const qsizetype at = afterApplicationSegments(jpeg);
    return jpeg.left(at) + xmpSegments(packet) + jpeg.mid(at);
}

} // namespace tessarin
