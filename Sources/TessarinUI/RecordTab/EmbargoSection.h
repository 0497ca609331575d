#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace tessarin {

class AppModel;
class CheckBox;
struct RecordFacts;

// Sets the object's embargo to the given last day (yyyy-mm-dd), or lifts it with none or a blank
// day. Returns the failure's description, or none when it was stored; record views read again.
std::optional<QString> setEmbargo(AppModel& model, qint64 objectId, const std::optional<QString>& until);

// The record tab's embargo: whether the object is held back from the public and until which day,
// with the box that sets a day a year ahead or lifts it, and the day that can be moved.
class EmbargoSection : public QWidget {
public:
    EmbargoSection(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    EmbargoSection(AppModel& model, qint64 objectId, const RecordFacts& facts, const ViewEnv& env,
                   QWidget* parent = nullptr);

    // One year from now, yyyy-MM-dd.
    static QString inAYear();

    CheckBox* box() const { return box_; }
    QLineEdit* dayField() const { return dayField_; }
    QLabel* remark() const { return remark_; }
    QLabel* problemLine() const { return problemLine_; }
    // Reads the embargo again from the catalogue, now.
    void refresh();
    // Sets the box, the day (unless the user is in it) and the remark.
    void showFacts(const RecordFacts& facts);

private:
    void change(const std::optional<QString>& until);
    void showUntil(const std::optional<QString>& until);

    AppModel& model_;
    qint64 objectId_;
    ViewEnv env_;
    CheckBox* box_;
    QWidget* row_;
    QLineEdit* dayField_;
    QLabel* remark_;
    QLabel* problemLine_;
};

} // namespace tessarin
