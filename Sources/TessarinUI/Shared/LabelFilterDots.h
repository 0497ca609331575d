#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;

namespace tessarin {

struct Theme;

// The colour-label filter: one dot per label and one for objects without a label. Clicking a dot
// chooses it; clicking the chosen one goes back to every label. Shows and writes one filter value.
class LabelFilterDots : public QWidget {
public:
    LabelFilterDots(const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);

    void setSelection(const CardQuery::LabelFilter& filter);
    const CardQuery::LabelFilter& selection() const { return selection_; }
    // Called with the new filter after a click.
    std::function<void(const CardQuery::LabelFilter&)> chosen;
    // The four label dots, then the no-label dot.
    const std::vector<QAbstractButton*>& dots() const { return dots_; }
    // What a click on the dot for `clicked` makes of `current`.
    static CardQuery::LabelFilter afterClick(const CardQuery::LabelFilter& current,
                                             const CardQuery::LabelFilter& clicked);

private:
    CardQuery::LabelFilter selection_;
    std::vector<QAbstractButton*> dots_;
    std::vector<CardQuery::LabelFilter> marks_;
};

} // namespace tessarin
