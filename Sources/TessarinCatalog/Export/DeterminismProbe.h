#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// Developer probes of whether the picture pipeline gives the same bytes for the same input: each
// repeats a stage on one object's photograph, fingerprints every result with SHA-256 and returns text
// for a person to read. They write no file and change nothing in the library. Catalogue errors and
// errors of the export development are thrown.
namespace DeterminismProbe {

// The first `digestBytes` bytes of the SHA-256 of the bytes, in lower-case hexadecimal.
QString fingerprint(const QByteArray& bytes, int digestBytes);
// "key×count" entries in ascending key order, joined by spaces.
QString tallyText(const std::map<QString, int>& tally);
// Positions below the shorter length where the lists differ, plus the difference of their lengths.
template <typename Value> qint64 differ(const std::vector<Value>& a, const std::vector<Value>& b) {
    const size_t shorter = std::min(a.size(), b.size());
    qint64 count = 0;
    for (size_t i = 0; i < shorter; ++i)
        if (a[i] != b[i])
            ++count;
    return count + qint64(std::max(a.size(), b.size()) - shorter);
}

// "export: …" (two export developments compared), "stage render: …" (the stage picture at 0.35 of
// full size converted twice), "vision mask: …" and "matte: …" (the object found twice on it), "render
// gpu ×8: …" and "render software ×8: …" (the shared encoding and a plain one, eight times each on
// the stage picture brought down to 1600 pixels) and "vision ×12: …" (the object found twelve times).
QStringList determinismProbe(const TessarinLibrary& library, qint64 id);
// Six rounds of three decoding routes: "decoded", "stored", "drawn".
QStringList decodeProbe(const TessarinLibrary& library, qint64 id);
// "app … float … cg …": the photograph in 8-bit Adobe RGB (1998) by three routes: Little CMS from
// its linear light, float arithmetic of our own, and Little CMS from its 8-bit sRGB pixels.
QString conversionProbe(const TessarinLibrary& library, qint64 id);
// 64 decodes at once, fingerprinted with their row length.
QStringList decodeStress(const TessarinLibrary& library, qint64 id);
// 16 JPEG encodes of the decoded photograph at once.
QStringList encodeStress(const TessarinLibrary& library, qint64 id);
// The steps of an export's standard white, each fingerprinted as float RGBA: "stage …", "matte …",
// "gain … corridor … circle x,y,r" and "export …"; "no develop" or "… no matte" where it stops.
QString whiteSteps(const TessarinLibrary& library, qint64 id);

} // namespace DeterminismProbe
} // namespace tessarin
