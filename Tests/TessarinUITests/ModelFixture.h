#pragma once

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Window/ModelAssembly.h"
#include "TestPatience.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <memory>

// A library in a temporary folder, filled by SQL, and a model made over it on demand.
class ModelTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<tessarin::TessarinLibrary> library =
        tessarin::TessarinLibrary::open(folder.path() + "/Library", true);
    tessarin::UserDefaults defaults{folder.path() + "/defaults.ini"};
    std::unique_ptr<tessarin::AppModel> model;

    // Changes show at once: what a test looks at is where an animation would end.
    ModelTest() { tessarin::Animation::setEnabled(false); }
    // The model goes first, then the work it started ends, before the library folder goes: a test's
    // work never reads or writes a folder that is gone, nor runs on into the next test.
    ~ModelTest() override {
        model.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(int(tessarin::test::patient(60000))))
            << "background work was still running a minute after the test";
    }

    tessarin::AppModel& makeModel() {
        model = tessarin::makeAppModel(library, defaults);
        return *model;
    }

    const tessarin::Catalog& catalog() const { return library->catalog(); }

    void sql(const QString& statement, const tessarin::SqlArgs& args = {}) {
        catalog().writer().write([&](tessarin::Connection& db) { db.execute(statement, args); });
    }

    tessarin::SqlValue value(const QString& statement, const tessarin::SqlArgs& args = {}) {
        return catalog().writer().read(
            [&](tessarin::Connection& db) { return db.fetchValue(statement, args); });
    }

    qint64 addObject(const QString& filename, const QString& original = {}) {
        const QString path = original.isEmpty() ? "/nowhere/" + filename : original;
        return catalog().writer().write([&](tessarin::Connection& db) {
            db.execute(
                QStringLiteral("INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {"uid-" + filename, "sha-" + filename, path, filename,
                 QStringLiteral("2024-01-01 00:00:00")});
            return db.lastInsertRowId();
        });
    }

    // Objects 1 to count, named "n<id>.jpg", in one statement.
    void addObjects(int count) {
        sql(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                "SELECT 'uid-' || i, 'sha-' || i, '/nowhere/n' || i || '.jpg', 'n' || i || '.jpg', "
                "'2024-01-01 00:00:00' FROM n"),
            {count});
    }

    // Finding an object in a photograph runs for seconds on a busy machine.
    static constexpr qint64 objectFindingWaitMs = 60000;

    // Runs the event loop until the test holds, for at most ten seconds (stretched for a slower build).
    template <typename Test> static bool eventually(Test test, qint64 waitMs = 10000) {
        const qint64 limit = tessarin::test::patient(waitMs);
        QElapsedTimer clock;
        clock.start();
        while (!test()) {
            if (clock.elapsed() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
};
