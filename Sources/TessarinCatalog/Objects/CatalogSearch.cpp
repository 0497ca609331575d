/*
 * Turns typed text into a full-text query and runs it against the objects' index. matchQuery cuts
 * the text into words, and search hands the result to MATCH as a bound value; text without a word
 * never reaches the database.
 */
#include "TessarinCatalog/Objects/CatalogSearch.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <QStringList>

namespace tessarin {

namespace CatalogSearch {

namespace {

bool isWordCharacter(char32_t scalar) {
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace

// "Bronze-Age 3" becomes "bronze* age* 3*", and the index wants every term to match. Lower-casing
// also disarms OR and NOT, which are operators only in capitals. Working on whole code points
// keeps letters outside the basic plane in one piece.
std::optional<QString> matchQuery(const QString& text) {
    const QList<uint> scalars = text.trimmed().toLower().toUcs4();
    QStringList terms;
    QList<uint> run;
    auto flush = [&] {
        if (!run.isEmpty())
            terms << QString::fromUcs4(reinterpret_cast<const char32_t*>(run.constData()), run.size()) + "*";
        run.clear();
    };
    for (uint scalar : scalars) {
        if (isWordCharacter(char32_t(scalar)))
            run.append(scalar);
        else
            flush();
    }
    // The last word has no separator after it to end it.
    flush();
    if (terms.isEmpty())
        return std::nullopt;
    return terms.join(QLatin1Char(' '));
}

} // namespace CatalogSearch

std::vector<qint64> search(const Catalog& catalog, const QString& text, int limit) {
    const auto query = CatalogSearch::matchQuery(text);
    if (!query)
        return {};
    return catalog.writer().read([&](Connection& db) {
        std::vector<qint64> ids;
        for (const SqlValue& id : db.fetchColumn(
                 QStringLiteral(
                     "SELECT rowid FROM objects_fts WHERE objects_fts MATCH ? ORDER BY rank LIMIT ?"),
                 {*query, limit}))
            ids.push_back(id.toInt());
        return ids;
    });
}

} // namespace tessarin
