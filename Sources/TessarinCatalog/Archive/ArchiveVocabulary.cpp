/*
 * Fetches the web archive's controlled vocabularies, keeps them in the library's database and
 * turns a record's words into the archive's codes. A fetched answer becomes a map of term lists,
 * and storing writes it to archive_vocabulary with each term's place in its list; archiveCode
 * later reads those rows back in that order. Fetching and looking up meet only in that table, so a
 * lookup needs no network and sees what the last non-empty store left behind.
 */
#include "TessarinCatalog/Archive/ArchiveVocabulary.h"

#include "TessarinCatalog/Archive/ArchiveHttp.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// An absent member means no year, but a present one must be a whole number: 1890 and -500 pass,
// while 1890.5 or the text "1890" throws with the member's path.
std::optional<qint64> optionalYear(const Json::Reader& term, const QString& key) {
    const std::optional<Json::Reader> member = term.optionalMember(key);
    if (!member)
        return std::nullopt;
    const double value = member->value().toDouble();
    // A year beyond the 64-bit range is no year this side can keep (and the cast is undefined).
    if (!member->value().isDouble() || value != std::trunc(value) || std::abs(value) >= 9.2e18)
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, member->path());
    return qint64(value);
}

} // namespace

namespace ArchiveVocabulary {

const std::vector<QString>& coded() {
    static const std::vector<QString> fields{
        QStringLiteral("period"),    QStringLiteral("material"),  QStringLiteral("object_type"),
        QStringLiteral("technique"), QStringLiteral("condition"), QStringLiteral("acquisition_method")};
    return fields;
}

// "condition" and "acquisition_method" are coded but not listed here, so storing leaves their
// labels out of vocab_terms.
const std::vector<QString>& offered() {
    static const std::vector<QString> vocabularies{QStringLiteral("object_type"), QStringLiteral("material"),
                                                   QStringLiteral("period"), QStringLiteral("technique")};
    return vocabularies;
}

// The comparison is exact: "Intact" matches only because archiveCode trims and lower-cases the
// value before it asks.
std::optional<QString> alias(const QString& vocabulary, const QString& value) {
    if (vocabulary == QLatin1String("condition") && value == QLatin1String("intact"))
        return QStringLiteral("EXCELLENT");
    return std::nullopt;
}

ArchiveVocabularies fetch(const ArchiveSession& session) {
    const ArchiveAnswer answer =
        exchange(session, {Archive::address(QStringLiteral("api/desktop/vocabulary")), "GET", {}, {}, {}});
    // Checked before the body is parsed, so an error page that is not JSON surfaces as a server
    // error with its status and not as a decode error.
    if (answer.status < 200 || answer.status > 299)
        throw ArchiveError::server(answer.status,
                                   QStringLiteral("The archive answered ") + QString::number(answer.status));
    const Json::Reader reader(Json::parse(answer.body));
    ArchiveVocabularies vocabularies;
    for (const auto& [name, terms] : reader.member(QStringLiteral("vocabularies")).members()) {
        // The entry is created even when the vocabulary has no terms, so such an answer does not
        // count as empty when it is stored.
        std::vector<ArchiveTerm>& list = vocabularies[name];
        for (const Json::Reader& term : terms.elements())
            list.push_back({term.string(QStringLiteral("code")), term.string(QStringLiteral("label")),
                            term.member(QStringLiteral("labels")).toStringMap(),
                            optionalYear(term, QStringLiteral("start_year")),
                            optionalYear(term, QStringLiteral("end_year"))});
    }
    return vocabularies;
}

} // namespace ArchiveVocabulary

void storeArchiveVocabulary(const TessarinLibrary& library, const ArchiveVocabularies& vocabularies) {
    if (vocabularies.empty())
        return;
    const std::vector<QString>& offered = ArchiveVocabulary::offered();
    library.catalog().writer().write([&](Connection& db) {
        // The old rows go first because the inserts alone would leave behind terms the archive has
        // since dropped.
        db.execute(QStringLiteral("DELETE FROM archive_vocabulary"));
        for (const auto& [vocabulary, terms] : vocabularies) {
            const bool mirrored = std::find(offered.begin(), offered.end(), vocabulary) != offered.end();
            for (std::size_t position = 0; position < terms.size(); ++position) {
                const ArchiveTerm& term = terms[position];
                QJsonObject labels;
                for (const auto& [key, label] : term.labels)
                    labels.insert(key, label);
                db.execute(QStringLiteral(
                               "INSERT OR REPLACE INTO archive_vocabulary (vocab, code, label, labels_json, "
                               "start_year, end_year, ord) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           {vocabulary, term.code, term.label,
                            QString::fromUtf8(QJsonDocument(labels).toJson(QJsonDocument::Compact)),
                            term.startYear, term.endYear, qint64(position)});
                // The library's own term list only gains entries here: a label already present is
                // left as it is, and labels from earlier stores stay.
                if (mirrored)
                    db.execute(
                        QStringLiteral("INSERT OR IGNORE INTO vocab_terms (vocab, term) VALUES (?, ?)"),
                        {vocabulary, term.label});
            }
        }
    });
}

std::optional<QString> archiveCode(const TessarinLibrary& library, const QString& vocabulary,
                                   const QString& value) {
    const QString wanted = value.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    if (const auto code = ArchiveVocabulary::alias(vocabulary, wanted))
        return code;
    const std::vector<Row> rows = library.catalog().writer().read([&](Connection& db) {
        return db.fetchAll(
            QStringLiteral("SELECT code, label, labels_json FROM archive_vocabulary WHERE vocab = ? "
                           "ORDER BY ord"),
            {vocabulary});
    });
    // Terms are tried one after another, each with its code, label and further labels, so an
    // earlier term's further label wins over a later term's code.
    for (const Row& row : rows) {
        if (row[0].toText().toLower() == wanted || row[1].toText().toLower() == wanted)
            return row[0].toText();
        // Text that does not parse gives an empty object, which leaves the row findable by code
        // and label.
        const QJsonObject labels = QJsonDocument::fromJson(row[2].toText().toUtf8()).object();
        for (auto it = labels.begin(); it != labels.end(); ++it)
            if (it.value().isString() && it.value().toString().toLower() == wanted)
                return row[0].toText();
    }
    return std::nullopt;
}

// False before the first store, and also after one whose vocabularies held no terms.
bool hasArchiveVocabulary(const TessarinLibrary& library) {
    return library.catalog().writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM archive_vocabulary")).toInt() > 0;
    });
}

} // namespace tessarin
