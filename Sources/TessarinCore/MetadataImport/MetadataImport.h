#pragma once

#include "TessarinCore/Error.h"
#include "TessarinCore/MetadataImport/ImportedRecord.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <set>
#include <vector>

class QJsonObject;

namespace tessarin {

// A metadata file that cannot be read; the message is the sentence shown to the user.
class MetadataImportError : public Error {
public:
    using Error::Error;
    bool operator==(const MetadataImportError& other) const { return message() == other.message(); }
};

// Readers of the metadata files a user hands to the program: CSV or tab-separated sheets, JSON-LD
// records and Dublin Core XML. They only read; every failure is a MetadataImportError.
namespace MetadataImport {

struct Result {
    MetadataImportFormat format;
    std::vector<ImportedRecord> records;
    // The text encoding used, or "as the file declares" for JSON-LD and XML by extension.
    QString encoding;
};

struct Decoded {
    QString text;
    QString encoding;
};

// Chooses the reader by the file name's extension, else by the first character of the text.
Result read(const QByteArray& bytes, const QString& filename);

// UTF-16 by its byte-order mark, else UTF-8, else Windows-1252 or MacRoman, whichever the bytes
// point to and decodes to plain text.
Decoded decode(const QByteArray& bytes);

std::vector<ImportedRecord> csv(const QString& text);
std::vector<ImportedRecord> jsonLd(const QByteArray& bytes);
ImportedRecord jsonLdRecord(const QJsonObject& object);
std::vector<ImportedRecord> dublinCore(const QByteArray& bytes);

// The keys of the program's own JSON-LD export and the field names the catalogue's import knows.
const std::map<QString, QString>& jsonLdKeys();
// The namespace URIs of the Dublin Core elements and terms.
const std::set<QString>& dcNamespaces();

} // namespace MetadataImport

} // namespace tessarin
