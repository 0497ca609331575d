#include "Catalog.h"
#include "Database/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

// The library folder of this run: TESSARIN_LIBRARY when set, else the default folder in the home.
QString libraryFolder() {
    const QString chosen = qEnvironmentVariable("TESSARIN_LIBRARY");
    if (!chosen.isEmpty())
        return QDir(chosen).absolutePath();
    return QDir::home().filePath(QStringLiteral("Projects/TESSARIN Library"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString folder = libraryFolder();
    try {
        if (!QDir().mkpath(folder)) {
            err << "Cannot make the library folder " << folder << "\n";
            return 1;
        }
        const auto catalog = tessarin::Catalog::open(QDir(folder).filePath(tessarin::Catalog::fileName));
        const qint64 objects = catalog->writer().read([](tessarin::Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT count(*) FROM objects WHERE deleted_at IS NULL"))
                .toInt();
        });
        out << "Opened the catalogue of " << folder << " (schema version " << catalog->schemaVersion() << ", "
            << objects << (objects == 1 ? " object" : " objects") << ")\n";
    } catch (const std::exception& error) {
        err << "Cannot open the catalogue of " << folder << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
