#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;

// Whether the object is under embargo and until which day; ticking sets a day a year ahead, Return
// in the day field moves it, unticking lifts it. A refused day is shown and nothing is stored.
class EmbargoSection : public QWidget {
public:
    EmbargoSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // The day one year from now, yyyy-MM-dd.
    static QString inAYear();

    CheckBox* box() const { return box_; }
    QLineEdit* dayField() const { return day_; }
    const std::optional<QString>& problem() const { return problem_; }
    void setUntil(const std::optional<QString>& day);

private:
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
    CheckBox* box_ = nullptr;
    QLineEdit* day_ = nullptr;
    QString typed_;
    std::optional<QString> problem_;
};

// Sets or lifts the object's embargo; the error's text when it was refused.
std::optional<QString> setEmbargo(AppModel& model, qint64 id, const std::optional<QString>& day);

} // namespace tessarin
