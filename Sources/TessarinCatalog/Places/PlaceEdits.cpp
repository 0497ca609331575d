#include "TessarinCatalog/Places/PlaceEdits.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCore/Text/TextTrim.h"

#include <QUuid>

namespace tessarin {

namespace {

QString checkedName(const QString& name) {
    const QString trimmed = TextTrim::trimBlanks(name);
    if (trimmed.isEmpty())
        throw PlaceError::noName();
    return trimmed;
}

} // namespace

qint64 addPlace(const Catalog& catalog, const QString& name, std::optional<qint64> under) {
    const QString trimmed = checkedName(name);
    return catalog.writer().write([&](Connection& db) {
        if (under && db.fetchValue(QStringLiteral("SELECT 1 FROM places WHERE id = ?"), {*under}).isNull())
            throw PlaceError::notFound();
        const SqlValue highest = db.fetchValue(QStringLiteral("SELECT max(number) FROM places"));
        const qint64 number = highest.toInt() + 1;
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        db.execute(QStringLiteral("INSERT INTO places (uid, number, parent_id, name) VALUES (?, ?, ?, ?)"),
                   {uid, number, SqlValue(under), trimmed});
        return db.lastInsertRowId();
    });
}

void renamePlace(const Catalog& catalog, qint64 placeId, const QString& name) {
    const QString trimmed = checkedName(name);
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE places SET name = ? WHERE id = ?"), {trimmed, placeId});
    });
}

} // namespace tessarin
