#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;

namespace tessarin {

class AppModel;
class SymbolButton;

// The bottom line of the main window: the model's failure in the alert colour, else its notice with
// a close button. Hidden when there is neither.
class NoticeBar : public QWidget {
public:
    NoticeBar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    QString text() const;
    bool showsFailure() const { return showsFailure_; }
    SymbolButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    ViewEnv env_;
    QLabel* text_;
    SymbolButton* close_;
    bool showsFailure_ = false;
};

} // namespace tessarin
