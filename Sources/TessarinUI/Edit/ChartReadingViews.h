#pragma once

#include "TessarinUI/Kit/NextTurn.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;
struct ChartReading;
struct ReferenceCard;

// The foot of the Exposure tab: reading a colour chart in the open photograph, by looking or by
// pointing at it, and what was read, ready to be kept as a card.
class ChartReadingArea : public QWidget {
public:
    ChartReadingArea(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // "Found by looking — the classic chart."
    static QString readingHeading(const ChartReading& reading);

private:
    void addReading(const ChartReading& reading);
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* column_;
    NextTurn refreshSoon_{this, [this] { refresh(); }};
};

// The colour-profile lines of a card: being fitted, fitted with how much closer it brings the chart,
// or why it is not.
QWidget* profileControl(AppModel& model, const ReferenceCard& card, const ViewEnv& env);
// "Fitted to the chart: ΔE2000 mean 3.41 → 1.12, max 8.7 → 3.0; grey scale ΔL 1.2 → 0.4."; nothing
// without a profile or when either set of figures cannot be worked out.
std::optional<QString> fittedLine(const ReferenceCard& card);

} // namespace tessarin
