#include "TessarinCatalog/CatalogBackup.h"

#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Schema/Migrations.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Files/FileRename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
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

// The copy is written under this ending and takes its ".sqlite" name only once it is whole, so a
// copy cut short never counts among the backups kept.
const QString partialEnding = QStringLiteral(".partial");

// Removes what a copy killed on its way left: partial copies with their journals, and (from before
// copies were written beside) a backup whose journal still lies next to it. Run under the upgrade
// lock, which every copy is written under, so no partial copy found belongs to a live program.
void removeLeftovers(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool partial = name.endsWith(partialEnding) || name.endsWith(partialEnding + "-journal");
        const bool journalled = name.endsWith(QLatin1String(".sqlite-journal"));
        if (partial)
            QFile::remove(dir.filePath(name));
        if (journalled) {
            QFile::remove(dir.filePath(name.chopped(int(qstrlen("-journal")))));
            QFile::remove(dir.filePath(name));
        }
    }
}

// Throws unless the copy opens as a whole catalogue at the version it was taken from.
void checkCopy(const QString& copy, int version) {
    const auto db = Database::openSingle(copy);
    const QString verdict =
        db->read([](Connection& c) { return c.fetchValue(QStringLiteral("PRAGMA quick_check")).toText(); });
    if (verdict != QLatin1String("ok") || storedVersion(*db) != version)
        throw FileError(QStringLiteral("The catalogue backup could not be checked."), copy);
}

// Gives the whole copy its name in one step; refuses to replace a file of that name.
void moveIntoPlace(const QString& from, const QString& to) {
    QString reason;
    if (!FileRename::renameNoReplace(from, to, &reason)) {
        QFile::remove(from);
        throw FileError(QStringLiteral("The catalogue backup could not be moved into place: ") + reason, to);
    }
}

// A name of this process's own beside the copy's, so that no two programs ever write one file.
QString partialName(const QString& target) {
    // One fill: a "%2" in the path itself is part of the name, not a place for the next piece.
    return QStringLiteral("%1.%2-%3%4")
        .arg(target, QString::number(QCoreApplication::applicationPid()),
             QString::number(QRandomGenerator::system()->generate64(), 16)
                 .rightJustified(16, QLatin1Char('0')),
             partialEnding);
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
    removeLeftovers(folder);
    const QString target =
        QDir(folder).filePath(fileName(catalogFile, newest, QDateTime::currentDateTimeUtc()));
    const QString partial = partialName(target);
    try {
        db->writeWithoutTransaction(
            [&](Connection& c) { c.execute(QStringLiteral("VACUUM INTO ?"), {partial}); });
        checkCopy(partial, version);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    moveIntoPlace(partial, target);
    prune(folder, QFileInfo(target).absoluteFilePath());
}

} // namespace tessarin::CatalogBackup
