#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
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
qint64 differ(const std::vector<quint16>& a, const std::vector<quint16>& b);

// "export: …" (two export developments compared) and "stage render: …" (the stage picture at 0.35
// of full size converted twice).
QStringList determinismProbe(const TessarinLibrary& library, qint64 id);
// Six rounds of three decoding routes: "decoded", "stored", "drawn".
QStringList decodeProbe(const TessarinLibrary& library, qint64 id);
// 64 decodes at once, fingerprinted with their row length.
QStringList decodeStress(const TessarinLibrary& library, qint64 id);
// 16 JPEG encodes of the decoded photograph at once.
QStringList encodeStress(const TessarinLibrary& library, qint64 id);

} // namespace DeterminismProbe
} // namespace tessarin
