#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tessarin {

class AppModel;
class SymbolButton;

// The bottom line of the main window: the model's failure in the alert colour, else its notice with
// a close button. One line high, also when hidden, its place kept; a message that needs more lines at
// the bar's width takes them while it shows.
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
    void fitHeight();

    AppModel& model_;
    ViewEnv env_;
    QHBoxLayout* row_;
    QLabel* text_;
    SymbolButton* close_;
    int oneLine_ = 0;
    bool showsFailure_ = false;
};

} // namespace tessarin
