#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class KeyedRows;
struct ChartReading;
struct ReferenceCard;

// The foot of the Exposure tab: reading a colour chart in the open photograph, by looking or by
// pointing at it, and what was read, ready to be kept as a card. Each state's widgets are made once
// and set in place.
class ChartReadingArea : public QWidget {
public:
    ChartReadingArea(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    ~ChartReadingArea() override;
    void refresh();
    // "Found by looking — the classic chart."
    static QString readingHeading(const ChartReading& reading);

private:
    void showReading(const ChartReading& reading);
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* column_;
    // Ready to read a chart; pointing at one; what was read.
    QWidget* idle_;
    QWidget* pointing_;
    QWidget* reading_;
    QLabel* heading_;
    std::unique_ptr<KeyedRows> levels_;
    QLabel* stepsNote_;
    QLabel* residual_;
};

// The colour-profile lines of a card: being fitted, fitted with how much closer it brings the chart,
// or why it is not. Set in place for the card shown.
class ProfileControl : public QWidget {
public:
    ProfileControl(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    void set(const ReferenceCard& card);

private:
    AppModel& model_;
    qint64 cardId_ = 0;
    QLabel* greySteps_;
    QLabel* heading_;
    QLabel* line_;
    QPushButton* reveal_;
};
// "Fitted to the chart: ΔE2000 mean 3.41 → 1.12, max 8.7 → 3.0; grey scale ΔL 1.2 → 0.4."; nothing
// without a profile or when either set of figures cannot be worked out.
std::optional<QString> fittedLine(const ReferenceCard& card);

} // namespace tessarin
