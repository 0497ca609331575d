/*
 * Remembers failed originals as one JSON object in a single settings row, from object id to a
 * fingerprint of the file that failed. note and forget load, change and save that object inside
 * one catalogue write, so entries made by others in between are not overwritten. unchanged
 * compares the kept fingerprints with the files as they are now.
 */
#include "TessarinCatalog/ObjectPictures/UnreadableOriginals.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/ObjectIdentity.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin::UnreadableOriginals {

namespace {

const QString settingKey = QStringLiteral("display_pictures.unreadable_originals");

// Size and time of change: a file put back or replaced is developed again.
QString fingerprint(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    // A file of 2048 bytes last changed at 5000 ms gives "2048@5000".
    return QStringLiteral("%1@%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

QJsonObject stored(Connection& db) {
    const SqlValue value =
        db.fetchValue(QStringLiteral("SELECT value FROM library_settings WHERE key = ?"), {settingKey});
    return value.isNull() ? QJsonObject() : QJsonDocument::fromJson(value.toText().toUtf8()).object();
}

void store(Connection& db, const QJsonObject& entries) {
    // An empty list is kept as no row at all, which stored reads back as an empty object.
    if (entries.isEmpty()) {
        db.execute(QStringLiteral("DELETE FROM library_settings WHERE key = ?"), {settingKey});
        return;
    }
    db.execute(QStringLiteral("INSERT OR REPLACE INTO library_settings (key, value) VALUES (?, ?)"),
               {settingKey, QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))});
}

} // namespace

void note(const Catalog& catalog, qint64 objectId, const QString& originalFile) {
    const QString print = fingerprint(originalFile);
    // A missing file has no fingerprint, and an empty one is never stored; unchanged depends on
    // that.
    if (print.isEmpty())
        return;
    catalog.writer().write([&](Connection& db) {
        QJsonObject entries = stored(db);
        entries.insert(QString::number(objectId), print);
        store(db, entries);
    });
}

void forget(const Catalog& catalog, qint64 objectId) {
    // Looking first spares a write when there is no entry. It is looked up again inside the write,
    // since it may have gone by then.
    if (!catalog.writer().read([](Connection& db) { return stored(db); }).contains(QString::number(objectId)))
        return;
    catalog.writer().write([&](Connection& db) {
        QJsonObject entries = stored(db);
        if (entries.contains(QString::number(objectId))) {
            entries.remove(QString::number(objectId));
            store(db, entries);
        }
    });
}

std::vector<qint64> unchanged(const Catalog& catalog, const std::vector<qint64>& ids) {
    const QJsonObject entries = catalog.writer().read([](Connection& db) { return stored(db); });
    std::vector<qint64> same;
    if (entries.isEmpty())
        return same;
    for (qint64 id : ids) {
        const QJsonValue print = entries.value(QString::number(id));
        if (!print.isString())
            continue;
        const std::optional<QString> original = originalPath(catalog, id);
        // For an original that is missing now the fingerprint is empty and matches no entry, so
        // its id is left out.
        if (original && fingerprint(*original) == print.toString())
            same.push_back(id);
    }
    return same;
}

} // namespace tessarin::UnreadableOriginals
