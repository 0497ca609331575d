#pragma once

#include <QByteArray>

namespace tessarin {

// The JPEG with its XMP packet in APP1 segments after its leading application segments. A packet
// that does not fit one segment is written in the XMP standard's extended form: the main packet
// keeps the shorter properties and names the rest by xmpNote:HasExtendedXMP, the MD5 of the
// extended packet that holds them, which follows in as many extension segments as it needs.
// The bytes unchanged when they are not a JPEG.
QByteArray withXmpSegments(const QByteArray& jpeg, const QByteArray& packet);

// The largest XMP packet one APP1 segment holds after the XMP namespace.
constexpr qsizetype largestStandardXmp = 65504;

} // namespace tessarin
