#include "TessarinCatalog/CatalogBackup.h"

#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Schema/Migrations.h"
#include "TessarinCore/Error.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace tessarin::CatalogBackup {

namespace {

constexpr int backupsKept = 3;

int storedVersion(const Database& db) {
    return int(db.read([](Connection& c) -> qint64 {
        const bool hasTable =
            c.fetchValue(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                        "WHERE type = 'table' AND name = 'schema_migrations'"))
                .toInt() > 0;
        if (!hasTable)
            return 0;
        return c.fetchValue(QStringLiteral("SELECT max(version) FROM schema_migrations")).toInt();
    }));
}

// A file system may not record creation times; the modification time stands in for them then.
QDateTime createdAt(const QFileInfo& info) {
    const QDateTime birth = info.birthTime();
    return birth.isValid() ? birth : info.lastModified();
}

void prune(const QString& folder, const QString& justMade) {
    QDir dir(folder);
    if (!dir.exists())
        return;
    std::vector<QFileInfo> others;
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.suffix() == QLatin1String("sqlite") && info.absoluteFilePath() != justMade)
            others.push_back(info);
    }
    std::sort(others.begin(), others.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime da = createdAt(a), db = createdAt(b);
        if (da.isValid() != db.isValid())
            return da.isValid();
        return da > db;
    });
    for (size_t i = backupsKept - 1; i < others.size(); ++i)
        QFile::remove(others[i].absoluteFilePath());
}

} // namespace

QString folderFor(const QString& catalogFile) {
    return QFileInfo(catalogFile).absoluteDir().filePath(QStringLiteral("catalog-backups"));
}

QString fileName(const QString& catalogFile, int newestVersion, const QDateTime& now) {
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HHmmss'Z'"));
    return QStringLiteral("%1.pre-v%2.%3.sqlite")
        .arg(QFileInfo(catalogFile).completeBaseName())
        .arg(newestVersion)
        .arg(stamp);
}

void backUpBeforeMigrating(const QString& catalogFile) {
    if (!QFileInfo::exists(catalogFile))
        return;
    const auto db = Database::openSingle(catalogFile);
    const int version = storedVersion(*db);
    const int newest = Migrations::newestVersion();
    if (version < 1 || version >= newest)
        return;

    const QString folder = folderFor(catalogFile);
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder for catalogue backups could not be made."), folder);
    const QString target =
        QDir(folder).filePath(fileName(catalogFile, newest, QDateTime::currentDateTimeUtc()));
    db->writeWithoutTransaction([&](Connection& c) { c.execute(QStringLiteral("VACUUM INTO ?"), {target}); });
    prune(folder, QFileInfo(target).absoluteFilePath());
}

} // namespace tessarin::CatalogBackup
