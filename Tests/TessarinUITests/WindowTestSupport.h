#pragma once

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/LaunchCard.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

namespace tessarin::test {

// A private settings file and a temporary place for libraries, for one test.
struct WindowFixture {
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults = std::make_unique<UserDefaults>(folder.filePath("settings.ini"));
    // The capture service a session starts listens on loopback only and reaches no cable.
    QMap<QString, QString> environment{{"TESSARIN_CAPTURE_ADDRESS", "127.0.0.1"}, {"TESSARIN_USBMUXD", ""}};

    WindowFixture() {
        Animation::setEnabled(false);
        Fonts::install();
    }

    // A library pinned through the environment, as TESSARIN_LIBRARY does.
    QString pinnedLibrary(const QString& name = "Library") {
        const QString root = folder.filePath(name);
        TessarinLibrary::open(root, true);
        LibraryLocation::writeMarker(root);
        environment.insert(LibraryLocation::environmentKey, root);
        return root;
    }

    // A session on the pinned library and its main window, shown at the given size once the Sort list
    // has been read. Call it under ASSERT_NO_FATAL_FAILURE.
    void showWindow(std::unique_ptr<Session>& session, std::unique_ptr<MainWindow>& window, QSize size) {
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, false);
        window->resize(size);
        window->show();
        ASSERT_TRUE(session->model()->part<SortModel>().reloaded());
    }
};

// Adds live objects with drawn thumbnails, as an import leaves them.
inline std::vector<qint64> addObjects(const QString& libraryRoot, const QStringList& names) {
    auto library = TessarinLibrary::open(libraryRoot, false);
    QDir(libraryRoot).mkpath("derivatives");
    const QColor colors[] = {QColor("#8C5A3C"), QColor("#3C6E8C"), QColor("#6E8C3C"), QColor("#8C3C6E"),
                             QColor("#B0893A")};
    std::vector<qint64> ids;
    int index = 0;
    for (const QString& name : names) {
        const QString thumb = "derivatives/" + name + "-thumb.png";
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colors[index % 5]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(60 + index * 6, 40, 200 - index * 12, 160));
        painter.end();
        picture.save(QDir(libraryRoot).filePath(thumb));
        const qint64 id = library->catalog().writer().write([&](Connection& db) {
            db.execute(
                QStringLiteral("INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                               "VALUES (?, ?, ?, ?, datetime('now'))"),
                {"uid-" + name, "sha-" + name, "/photos/" + name, name});
            const qint64 object = db.lastInsertRowId();
            db.execute(
                QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)"),
                {object, thumb});
            return object;
        });
        ids.push_back(id);
        ++index;
    }
    return ids;
}

// Gives the object an original file in `folder` that no other object uses, so that moving it to the
// trash asks what becomes of the file; the file's path, empty when it could not be written.
inline QString giveOwnOriginal(const Catalog& catalog, const QTemporaryDir& folder, qint64 id) {
    const QString original = folder.filePath("only.jpg");
    QFile file(original);
    if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
        return {};
    file.close();
    catalog.writer().write([&](Connection& db) {
        db.execute("UPDATE objects SET original_path = ? WHERE id = ?", {original, id});
    });
    return original;
}

} // namespace tessarin::test

#include "TestPatience.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QThread>
#include <functional>

namespace tessarin::test {

// Runs the event loop until `done` holds or the time (stretched for a slower build) is up; says
// whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    const qint64 limit = patient(milliseconds);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for a while (stretched for a slower build), so that every scheduled refresh
// has run. It rests a moment between turns rather than spin.
inline void settle(int milliseconds = 30) {
    const qint64 pause = patient(milliseconds);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < pause) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Sends the greeting card away, as a click does, and waits until it is gone: a picture of the window
// shows the window, not the card over it. The card is placed a turn of the event loop after the
// library's content, so it is first waited for a moment. Says whether it went.
inline bool closeGreeting(QWidget& window) {
    const auto card = [&]() -> LaunchCard* {
        for (QWidget* each : window.findChildren<QWidget*>())
            if (auto* found = dynamic_cast<LaunchCard*>(each))
                return found;
        return nullptr;
    };
    waitUntil([&] { return card() != nullptr; }, 1000);
    if (LaunchCard* shown = card())
        shown->fade();
    return waitUntil([&] { return card() == nullptr; });
}

// A click of the mouse on a widget, at its centre unless told where, scrolled into view first as a
// user scrolls to it.
inline void clickInView(QWidget* pressed, Qt::MouseButton button = Qt::LeftButton, QPoint at = {}) {
    const QPointer<QWidget> widget(pressed);
    if (widget.isNull()) {
        ADD_FAILURE() << "nothing to press";
        return;
    }
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(widget, 0, 40);
            break;
        }
    settle();
    if (widget.isNull()) {
        ADD_FAILURE() << "the widget to press was made again before the press";
        return;
    }
    QTest::mouseClick(widget, button, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    settle();
}

} // namespace tessarin::test
