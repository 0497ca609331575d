#include "TessarinCatalog/Places/PlaceMoves.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Places/Places.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <stdexcept>

namespace tessarin {

namespace {

const QString uidKey = QStringLiteral("library.uid");

QString randomUid() {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString uid;
    for (int i = 0; i < 12; ++i)
        uid.append(alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size()))));
    return uid;
}

QString locationFields(const Place& place, const std::optional<QString>& by,
                       const std::optional<QString>& reason) {
    QJsonObject values{{"place", place.uid}};
    if (by)
        values.insert("by", *by);
    if (reason)
        values.insert("reason", *reason);
    QJsonArray path;
    for (const QString& name : place.path)
        path.append(name);
    const QJsonObject fields{{"values", values}, {"places", QJsonObject{{"to", path}}}};
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

} // namespace

QString libraryUID(const Catalog& catalog) {
    const auto read = [&] {
        return catalog.writer().read([&](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT value FROM library_settings WHERE key = ?"), {uidKey})
                .optText();
        });
    };
    if (auto uid = read(); uid && !uid->isEmpty())
        return *uid;
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT OR IGNORE INTO library_settings (key, value) VALUES (?, ?)"),
                   {uidKey, randomUid()});
    });
    return read().value_or(QString());
}

PlaceMoveResult moveObjects(const Catalog& catalog, const std::vector<qint64>& objects, qint64 to,
                            const std::optional<QString>& by, const std::optional<QString>& reason,
                            const QString& date,
                            const std::optional<std::map<qint64, std::optional<qint64>>>& expecting) {
    const std::vector<Place> tree = places(catalog);
    const auto place = std::find_if(tree.begin(), tree.end(), [&](const Place& p) { return p.id == to; });
    if (place == tree.end())
        throw std::invalid_argument("There is no such place.");
    const std::map<qint64, qint64> current = currentPlaces(catalog);
    PlaceMoveResult result;
    for (const qint64 object : objects) {
        const auto at = current.find(object);
        const std::optional<qint64> now = at == current.end() ? std::nullopt : std::optional(at->second);
        if (expecting) {
            const auto expected = expecting->find(object);
            if (expected != expecting->end() && expected->second != now) {
                result.conflicts[object] = now;
                continue;
            }
        }
        if (now != to && std::find(result.moved.begin(), result.moved.end(), object) == result.moved.end())
            result.moved.push_back(object);
    }
    if (result.moved.empty())
        return result;
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO procedure_entries (procedure, happened_on, fields_json) "
                                  "VALUES ('location', ?, ?)"),
                   {date, locationFields(*place, by, reason)});
        const qint64 entry = db.lastInsertRowId();
        for (const qint64 object : result.moved)
            db.execute(
                QStringLiteral("INSERT INTO procedure_entry_objects (entry_id, object_id) VALUES (?, ?)"),
                {entry, object});
    });
    return result;
}

} // namespace tessarin
