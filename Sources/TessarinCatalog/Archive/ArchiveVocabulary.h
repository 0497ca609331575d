#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;
struct ArchiveSession;

// One term of a controlled vocabulary of the web archive.
struct ArchiveTerm {
    QString code;
    QString label;
    std::map<QString, QString> labels;
    std::optional<qint64> startYear;
    std::optional<qint64> endYear;
    bool operator==(const ArchiveTerm&) const = default;
};

using ArchiveVocabularies = std::map<QString, std::vector<ArchiveTerm>>;

namespace ArchiveVocabulary {
// The record fields that carry archive codes; record key, vocabulary and archive key share one name.
const std::vector<QString>& coded();
// The vocabularies whose labels are offered in the library's own term lists.
const std::vector<QString>& offered();
// The archive's code for a trimmed, lower-case value that wins over the stored vocabularies.
std::optional<QString> alias(const QString& vocabulary, const QString& value);
// The archive's vocabularies (GET "api/desktop/vocabulary", no token). Throws ArchiveError::server
// for a failed answer, Json::DecodeError for one that does not read, transport errors as they come.
ArchiveVocabularies fetch(const ArchiveSession& session);
} // namespace ArchiveVocabulary

// Replaces the stored vocabularies with these in one write and adds the offered vocabularies' labels
// to the library's term lists; an empty answer changes nothing.
void storeArchiveVocabulary(const TessarinLibrary& library, const ArchiveVocabularies& vocabularies);
// The archive's code for a record value: an alias first, then the stored vocabulary's codes, labels and
// further labels (trimmed, lower case) in the archive's order; nothing for a blank or unknown value.
std::optional<QString> archiveCode(const TessarinLibrary& library, const QString& vocabulary,
                                   const QString& value);
bool hasArchiveVocabulary(const TessarinLibrary& library);

} // namespace tessarin
