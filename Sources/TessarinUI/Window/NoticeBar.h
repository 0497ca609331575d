#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tessarin {

class AppModel;
class SymbolButton;

// The bottom line of the main window: the model's failure in the alert colour, else its notice with
// a close button. In the window's column only while it has something to show, one line high or the
// lines its message needs at the window's width; it tells the window what it takes at the foot, so
// that a photograph above it keeps its place while a message comes and goes.
class NoticeBar : public QWidget {
public:
    NoticeBar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    QString text() const;
    bool showsFailure() const { return showsFailure_; }
    SymbolButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the height the message needs at the window's width, and tells the window what it takes.
    void fitHeight();

    AppModel& model_;
    ViewEnv env_;
    QHBoxLayout* row_;
    QLabel* text_;
    SymbolButton* close_;
    bool showsFailure_ = false;
    bool shows_ = false;
};

} // namespace tessarin
