#pragma once

#include <QObject>

class QKeyEvent;

namespace tessarin {

class AppModel;

// The keys of the main window that work whatever view has the focus: the step keys, the sidebar
// key, select all and the fixed keys of Sort and Edit. It sees every key press of the application
// first; a press it takes goes no further, any other passes on unchanged. Keys typed into text and
// keys pressed while a menu is open are never taken.
class KeyMonitor : public QObject {
public:
    // Watches the application's key presses until this object is destroyed.
    KeyMonitor(AppModel& model, QObject* parent);

    // The handlers, asked in this order; each says whether it acted.
    static bool goToSort(const QKeyEvent& press, AppModel& model);
    static bool trashInSort(const QKeyEvent& press, AppModel& model);
    static bool resetZoomInEdit(const QKeyEvent& press, AppModel& model);
    static bool stepInEdit(const QKeyEvent& press, AppModel& model, bool lightboxOpen);
    // Space takes a photograph in Capture.
    static bool shootInCapture(const QKeyEvent& press, AppModel& model);

    // All handlers in order.
    static bool handle(const QKeyEvent& press, AppModel& model);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppModel& model_;
};

} // namespace tessarin
