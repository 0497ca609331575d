#pragma once

#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <map>
#include <memory>
#include <optional>

class QLabel;

namespace tessarin {

class KeyedRows;

// The coloured capsule naming the level a picture reached.
class AssessmentPill : public QWidget {
public:
    AssessmentPill(const Assessment::Result& result, const ViewEnv& env, QWidget* parent = nullptr);
    void setResult(const Assessment::Result& result);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Assessment::Result result_;
    bool isSnapshot_;
};

// "WHAT IT IS FIT FOR": the level pill, what the level means and one row per criterion; a click on
// a row unfolds what the criterion looks at, one row at a time. A new result is set in place, so
// the row that is open stays open.
class AssessmentRows : public QWidget {
public:
    AssessmentRows(const Assessment::Result& result, const ViewEnv& env, QWidget* parent = nullptr);
    ~AssessmentRows() override;
    void set(const Assessment::Result& result);
    std::optional<Assessment::Criterion> open() const { return open_; }
    void toggle(Assessment::Criterion criterion);

private:
    ViewEnv env_;
    AssessmentPill* pill_;
    QLabel* meaning_;
    QLabel* provisional_;
    std::unique_ptr<KeyedRows> rows_;
    std::map<Assessment::Criterion, Assessment::Row> shown_;
    std::optional<Assessment::Criterion> open_;
    std::map<Assessment::Criterion, QWidget*> explanations_;
};

} // namespace tessarin
