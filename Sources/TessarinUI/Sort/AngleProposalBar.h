#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;

namespace tessarin {

class AppModel;
class SheetButton;

// The bar over the Sort grid after an import found photographs that look like views of one
// object: it asks whether to group the first such set, and offers the next one after an answer.
class AngleProposalBar : public QWidget {
public:
    AngleProposalBar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // The question for a set of that many photographs, as rich text with the count in bold.
    static QString question(int count);
    QLabel* sentence() const { return sentence_; }
    SheetButton* acceptButton() const { return accept_; }
    SheetButton* dismissButton() const { return dismiss_; }
    void refresh();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    ViewEnv env_;
    QLabel* sentence_;
    SheetButton* accept_;
    SheetButton* dismiss_;
};

} // namespace tessarin
