#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace tessarin {

class Connection;

// One numbered change of the catalogue's layout: its SQL, then an optional step of code, run in one
// transaction and recorded in schema_migrations.
struct Migration {
    int version = 0;
    QString name;
    QString sql;
    std::function<void(Connection&)> then;
};

namespace Migrations {

// Every migration, in order; the last one's version is the newest the program knows.
const std::vector<Migration>& all();
int newestVersion();

// Whether migrate() has anything to apply: a migration is not recorded, or nothing is.
bool pending(Connection& db);

// Applies every migration whose version is not recorded yet, each in its own transaction, in list
// order. Throws CatalogError::newerThanApp before changing anything when the catalogue records a
// version above the newest; otherwise the error of the first failing migration (rolled back).
// Runs on a connection outside any transaction.
void migrate(Connection& db);

// The triggers that stamp objects.modified_at.
QString modifiedTriggers();

// Older view names to the angle letters file names carried for them at two earlier times.
const std::map<QString, QString>& lettersOf21September();
const std::map<QString, QStringList>& lettersBefore2October();

} // namespace Migrations

} // namespace tessarin
