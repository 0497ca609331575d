#pragma once

#include "TessarinCore/Rights/Licenses.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <map>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
class Hint;
class Segmented;
class SheetButton;
struct RecordFacts;
struct RightsOption;

// The row of circular Creative Commons marks of a licence.
class CcMarks : public QWidget {
public:
    CcMarks(std::vector<CcMark> marks, int size, const ViewEnv& env, QWidget* parent = nullptr);
    static QString label(CcMark mark);
    void setMarks(std::vector<CcMark> marks);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<CcMark> marks_;
    int size_;
    ViewEnv env_;
};

// The licence of an object's pictures: the statement stored under "dc:rights", a questionnaire that
// derives the fitting Creative Commons licence, the list of the fourteen accepted statements, and a
// way to clear it. Every change is one record write with its undo step.
class LicenseView : public QWidget {
public:
    enum class Mode { closed, ask, pick };

    LicenseView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    LicenseView(AppModel& model, qint64 id, const RecordFacts& facts, const ViewEnv& env,
                QWidget* parent = nullptr);
    // Shows the stored statement; the open panel and its answers stay as the user has them.
    void showFacts(const RecordFacts& facts);

    Mode mode() const { return mode_; }
    const Licenses::Answers& answers() const { return answers_; }
    void setAnswers(const Licenses::Answers& answers);
    // The stored text and the statement it names.
    QString stored() const { return shownText_; }
    // The buttons shown now, by title.
    SheetButton* button(const QString& title) const;
    // Clicks a statement's row of the list.
    void pickStatement(const RightsOption& option);

private:
    void write(const QString& value);
    void setMode(Mode mode);
    void showStored(const QString& text);
    void showMode();
    void showAnswers();
    QWidget* storedBlock();
    void styleStoredTitle();
    QWidget* questionnaire();
    QWidget* statements();
    QWidget* statement(const RightsOption& option, int size, QWidget* parent) const;
    QWidget* licence(const CcLicense& license, int size, QWidget* parent) const;

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    Mode mode_ = Mode::closed;
    Licenses::Answers answers_;
    QVBoxLayout* stack_;
    // The stored statement's block: its marks or badge, its name and summary, and the default to use.
    CcMarks* storedMarks_;
    QWidget* storedBadge_;
    QLabel* storedTitle_;
    Hint* storedHint_;
    SheetButton* useDefault_ = nullptr;
    bool storedUnknown_ = false;
    SheetButton* askButton_;
    SheetButton* pickButton_;
    SheetButton* clearButton_;
    QWidget* questionnaire_;
    CheckBox* outright_;
    QWidget* conditions_;
    CheckBox* commercial_;
    Segmented* adapt_;
    CcMarks* derivedMarks_;
    QLabel* derivedTitle_;
    Hint* derivedHint_;
    SheetButton* useDerived_;
    QWidget* statements_;
    // The statements' rows by the statement's id.
    std::map<QString, QWidget*> rows_;
    QString shownText_;
    bool shownOnce_ = false;
};

} // namespace tessarin
