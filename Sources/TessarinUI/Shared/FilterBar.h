#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <map>

class QPushButton;

namespace tessarin {

class AppModel;
class ColorSearchButton;
class LabelFilterDots;
class Segmented;
class Stars;

// The Sort filter bar under the toolbar: the minimum rating, the colour label, the colour search, the
// flag filter and a way back to no filters and no search.
class FilterBar : public QWidget {
public:
    FilterBar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    // The symbol of each flag filter, in the order the bar shows them.
    static const std::map<CardQuery::FlagFilter, QString>& flagSymbols();
    Stars* stars() const { return stars_; }
    LabelFilterDots* labels() const { return labels_; }
    ColorSearchButton* colorSearch() const { return colors_; }
    Segmented* flags() const { return flags_; }
    QPushButton* clearButton() const { return clear_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    AppModel& model_;
    ViewEnv env_;
    Stars* stars_;
    LabelFilterDots* labels_;
    ColorSearchButton* colors_;
    Segmented* flags_;
    QPushButton* clear_;
};

} // namespace tessarin
