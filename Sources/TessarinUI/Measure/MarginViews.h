#pragma once

#include "TessarinCore/Scale/HeightMargin.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>
#include <map>

class QLineEdit;
class QAbstractButton;

namespace tessarin {

class AppModel;
class CheckBox;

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
    // What the user has typed and chosen in a prompt; it outlives the prompt, so that a view built
    // again in its place goes on where the user was.
    struct Draft {
        QString entry;
        bool wholeSitting = true;
        bool focused = false;
        int cursor = 0;
    };
    // The drafts of a view's prompts, by lead and missing state.
    using Drafts = std::map<std::pair<QString, int>, Draft>;

    // With `drafts`, the prompt starts from its draft there and keeps it up to date.
    MarginPromptView(AppModel& model, qint64 objectId, HeightMargin::State missing, const QString& lead,
                     const ViewEnv& env, Drafts* drafts = nullptr, QWidget* parent = nullptr);
    // Notes whether the entry has the focus, before the prompt goes.
    void noteFocus();
    // Gives the entry the focus back when it had it when the prompt it replaces went.
    void restoreFocus();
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
    Draft* draft_ = nullptr;
};

// The 95 % margin line under the object's length and width, or the ask for what it needs.
QWidget* sizeMarginView(AppModel& model, qint64 objectId, double length, double width, const ViewEnv& env,
                        MarginPromptView::Drafts* drafts = nullptr);

} // namespace tessarin
