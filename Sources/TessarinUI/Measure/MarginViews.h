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
    // `side` is the object's view, `sitting` the pictures of its sitting (for the camera distance).
    MarginPromptView(AppModel& model, qint64 objectId, HeightMargin::State missing, const QString& lead,
                     const ViewEnv& env, const std::optional<QString>& side, std::vector<qint64> sitting,
                     QWidget* parent = nullptr);
    QLineEdit* entry() const { return entry_; }
    QAbstractButton* setButton() const { return set_; }
    CheckBox* wholeSitting() const { return wholeSitting_; }
    // A typed number that "Set" accepts: positive, a decimal comma read as a point.
    static bool isUsable(const QString& text);

private:
    void store();

    AppModel& model_;
    qint64 id_;
    HeightMargin::State missing_;
    std::vector<qint64> sitting_;
    QLineEdit* entry_ = nullptr;
    QAbstractButton* set_ = nullptr;
    CheckBox* wholeSitting_ = nullptr;
};

// Where a margin prompt stands: the prompt stays, and with it what is typed in it, for as long as it
// asks the same question; another question puts another prompt in its place.
class MarginPromptSlot : public QWidget {
public:
    MarginPromptSlot(AppModel& model, qint64 objectId, QString lead, const ViewEnv& env,
                     QWidget* parent = nullptr);
    // Asks for what `missing` needs, or asks nothing.
    void ask(std::optional<HeightMargin::State> missing, const MeasureFacts& facts);
    MarginPromptView* prompt() const { return prompt_; }

private:
    AppModel& model_;
    qint64 id_;
    QString lead_;
    ViewEnv env_;
    QString question_;
    MarginPromptView* prompt_ = nullptr;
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
