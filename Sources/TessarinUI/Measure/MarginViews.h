#pragma once

#include "TessarinCore/Scale/HeightMargin.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QAbstractButton;
class QLabel;

namespace tessarin {

class AppModel;
class CheckBox;
struct MeasureFacts;
struct MeasureSettings;

// The explanation of a margin, one paragraph per state; empty where no margin can be given.
namespace MarginText {
QString help(const HeightMargin& margin, bool estimatedDistance,
             const std::function<QString(double)>& length);
// A percentage with fewer decimals as it grows: "0.85 %", "2.9 %", "12 %".
QString percent(double value);
} // namespace MarginText

// Asks for the object's thickness or the camera distance that a margin needs, and stores it in
// the object's record.
class MarginPromptView : public QWidget {
public:
    MarginPromptView(AppModel& model, qint64 objectId, QString lead, const ViewEnv& env,
                     QWidget* parent = nullptr);
    // Asks for what `missing` needs; `side` is the object's view, `sitting` the pictures of its sitting
    // (for the camera distance). What is typed stays while it asks for the same kind of figure.
    void ask(HeightMargin::State missing, const std::optional<QString>& side, std::vector<qint64> sitting);
    QLineEdit* entry() const { return entry_; }
    QAbstractButton* setButton() const { return set_; }
    CheckBox* wholeSitting() const { return wholeSitting_; }
    // A typed number that "Set" accepts: positive, a decimal comma read as a point.
    static bool isUsable(const QString& text);

private:
    void store();

    AppModel& model_;
    qint64 id_;
    QString lead_;
    std::optional<HeightMargin::State> missing_;
    std::vector<qint64> sitting_;
    QLabel* question_;
    QWidget* answer_;
    QLineEdit* entry_;
    QAbstractButton* set_;
    CheckBox* wholeSitting_;
};

// Where a margin prompt stands: one prompt, shown while a margin needs a figure.
class MarginPromptSlot : public QWidget {
public:
    MarginPromptSlot(AppModel& model, qint64 objectId, QString lead, const ViewEnv& env,
                     QWidget* parent = nullptr);
    // Asks for what `missing` needs, or asks nothing.
    void ask(std::optional<HeightMargin::State> missing, const std::optional<QString>& side,
             const std::vector<qint64>& sitting);
    MarginPromptView* prompt() const { return prompt_; }

private:
    MarginPromptView* prompt_;
};

// The 95 % margin line under the object's length and width, or the ask for what it needs; hidden
// where no margin can be read.
class SizeMarginView : public QWidget {
public:
    SizeMarginView(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    void set(const MeasureFacts& facts, double length, double width, const MeasureSettings& settings);

private:
    ViewEnv env_;
    MarginPromptSlot* prompt_;
    QLabel* hint_;
    QWidget* figures_;
    QLabel* figure_;
    QLabel* state_;
};

} // namespace tessarin
