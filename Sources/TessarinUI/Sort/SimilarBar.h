#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>
#include <utility>

class QLabel;

namespace tessarin {

class AppModel;
class Segmented;
class SheetButton;
struct SimilarState;

// The bar over the grid while it is ordered by likeness: the reference object, how tight the match
// has to be, a way back to the usual order, and what the order means.
class SimilarBar : public QWidget {
public:
    SimilarBar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // (hidden, total): the scored objects the tightness leaves out, of all scored.
    static std::pair<int, int> hidden(const SimilarState& similar, int tightness);
    QString heading() const;
    QString caveat() const;
    Segmented* tightnessControl() const { return tightness_; }
    // "Describing 12/120…" while a description run goes; the Describe button otherwise, while some
    // objects lack the description that likeness needs.
    QLabel* describingText() const { return describing_; }
    SheetButton* describeButton() const { return describe_; }
    static QString describeTooltip(int count);
    void clear();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    AppModel& model_;
    ViewEnv env_;
    QLabel* thumb_;
    // The thumbnail file the picture shown was read from (none when the reference has none).
    std::optional<std::optional<QString>> pictured_;
    QLabel* heading_;
    Segmented* tightness_;
    QLabel* describing_;
    SheetButton* describe_;
    QLabel* caveat_;
};

} // namespace tessarin
