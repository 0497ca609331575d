#include "TessarinCatalog/Catalog.h"

#include "TessarinCatalog/CatalogBackup.h"
#include "TessarinCatalog/CatalogUpgradeLock.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Schema/Migrations.h"
#include "TessarinCore/Error.h"

#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace tessarin {

const QString Catalog::fileName = QStringLiteral("tessarin-v1-catalog.sqlite");

class Catalog::CommitCounter {
public:
    void increment() {
        std::lock_guard lock(mutex_);
        ++value_;
    }
    qint64 value() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    qint64 value_ = 0;
};

namespace {

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool upgradeDue(const QString& at) {
    if (!QFileInfo::exists(at))
        return true;
    return Database::openSingle(at)->read([](Connection& c) { return Migrations::pending(c); });
}

} // namespace

std::unique_ptr<Catalog> Catalog::open(const QString& at) {
    const QString folder = QFileInfo(at).absolutePath();
    // SQLite writes beside the file (its log and shared memory), so the folder must take writes too.
    if (QFileInfo::exists(at) && (!writable(folder) || !writable(at))) {
        auto readOnly = Database::openReadOnly(at);
        if (readOnly->read([](Connection& c) { return Migrations::pending(c); }))
            throw FileError("The library folder " + folder +
                                " cannot be written to, and this version of TESSARIN has to upgrade the "
                                "library before it can open it.",
                            folder);
        return std::make_unique<Catalog>(std::move(readOnly), folder);
    }
    // Held until the migrations have run, so that no other program copies or migrates meanwhile.
    std::optional<CatalogUpgradeLock> upgrading;
    if (upgradeDue(at))
        upgrading.emplace(CatalogUpgradeLock::take(at));
    CatalogBackup::backUpBeforeMigrating(at);
    auto pool = Database::openPool(at);
    return std::make_unique<Catalog>(std::move(pool), folder);
}

std::unique_ptr<Catalog> Catalog::inMemory() {
    return std::make_unique<Catalog>(Database::openInMemory(), std::nullopt);
}

Catalog::Catalog(std::shared_ptr<Database> writer, std::optional<QString> folder)
    : writer_(std::move(writer)), folder_(std::move(folder)), commits_(std::make_shared<CommitCounter>()) {
    // A catalogue that cannot be written to was opened only with nothing to migrate.
    if (!writer_->isReadOnly())
        writer_->writeWithoutTransaction([](Connection& db) { Migrations::migrate(db); });
    // Registered only now, so that the migrations are not counted. The database only refers to the
    // counter: the catalogue owns it.
    std::weak_ptr<CommitCounter> counter = commits_;
    writer_->setCommitObserver([counter] {
        if (auto alive = counter.lock())
            alive->increment();
    });
}

Catalog::~Catalog() {
    writer_->setCommitObserver({});
}

qint64 Catalog::changeCount() const {
    return commits_->value();
}

bool Catalog::isReadOnly() const {
    return writer_->isReadOnly();
}

int Catalog::schemaVersion() const {
    return int(writer_->read([](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT max(version) FROM schema_migrations")).toInt();
    }));
}

} // namespace tessarin
