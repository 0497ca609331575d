#pragma once

#include "TessarinCore/Rights/Licenses.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class SheetButton;
struct RecordFacts;
struct RightsOption;

// The row of circular Creative Commons marks of a licence.
class CcMarks : public QWidget {
public:
    CcMarks(std::vector<CcMark> marks, int size, const ViewEnv& env, QWidget* parent = nullptr);
    static QString label(CcMark mark);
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
    // Reads the record again, now.
    void refresh();
    // Builds the chooser again only when the stored statement changed.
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
    void build();
    void write(const QString& value);
    void setMode(Mode mode);
    QWidget* statement(const RightsOption& option, int size, QWidget* parent) const;
    QWidget* licence(const CcLicense& license, int size, QWidget* parent) const;

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    Mode mode_ = Mode::closed;
    Licenses::Answers answers_;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
    QString shownText_;
};

} // namespace tessarin
