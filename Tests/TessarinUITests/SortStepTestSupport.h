#pragma once

#include "SortTestSupport.h"

#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sort/SortView.h"

#include <QMouseEvent>
#include <QWidget>

// A Sort view over a small catalogue, with mouse helpers that speak to a widget's own coordinates.
class SortStepTest : public SortTest {
protected:
    std::unique_ptr<tessarin::SortView> view;

    tessarin::SortModel& sort() { return model->part<tessarin::SortModel>(); }

    void show(int width = 1100, int height = 640) {
        view = std::make_unique<tessarin::SortView>(*model, tessarin::ViewEnv{});
        view->resize(width, height);
        view->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, mods);
        QCoreApplication::sendEvent(widget, &event);
    }
    static void click(QWidget* widget, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        mouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    }
    // Waits for the grid to be read again after a write.
    void settle() {
        sort().reloaded();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};
