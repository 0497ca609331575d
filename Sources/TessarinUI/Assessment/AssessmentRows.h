#pragma once

#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <map>
#include <optional>

namespace tessarin {

// The coloured capsule naming the level a picture reached.
class AssessmentPill : public QWidget {
public:
    AssessmentPill(const Assessment::Result& result, const ViewEnv& env, QWidget* parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Assessment::Result result_;
};

// "WHAT IT IS FIT FOR": the level pill, what the level means and one row per criterion; a click on
// a row unfolds what the criterion looks at, one row at a time.
class AssessmentRows : public QWidget {
public:
    AssessmentRows(const Assessment::Result& result, const ViewEnv& env, QWidget* parent = nullptr);
    std::optional<Assessment::Criterion> open() const { return open_; }
    void toggle(Assessment::Criterion criterion);

private:
    ViewEnv env_;
    std::optional<Assessment::Criterion> open_;
    std::map<Assessment::Criterion, QWidget*> explanations_;
};

} // namespace tessarin
