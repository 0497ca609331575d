#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

namespace tessarin {

class AppModel;
class LineLimitedLabel;
class SymbolButton;

// The bottom line of the main window: the model's failure in the alert colour, else its notice with
// a close button, on one line cut at its tail. Hidden when there is neither, its place kept.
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
    LineLimitedLabel* text_;
    SymbolButton* close_;
    bool showsFailure_ = false;
};

} // namespace tessarin
