#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Sort/SortGridState.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class KeyedRows;
struct MeasureSettings;

// One row of the measurements sheet; a row without a value is the note that no scale is set.
struct BadgeRow {
    QString label;
    std::optional<QString> value;
    bool operator==(const BadgeRow&) const = default;
};

// The rows of the measurements sheet: the object's size and area (or that no scale is set), its
// full size in pixels, then each stored measurement in the order it was saved.
std::vector<BadgeRow> measurementRows(const MeasurementsInfo& info, const MeasureSettings& settings);

// The small sheet over the main window that a card's scale or note badge opens: the object's
// measurements or its notes. It only shows; nothing in it changes the catalogue.
class BadgeSheetView : public QWidget {
public:
    BadgeSheetView(AppModel& model, BadgeSheet sheet, const ViewEnv& env, LightboxClose close,
                   QWidget* parent = nullptr);
    ~BadgeSheetView() override;

private:
    void fillRows();

    AppModel& model_;
    BadgeSheet sheet_;
    ViewEnv env_;
    QWidget* body_;
    std::unique_ptr<KeyedRows> rows_;
};

// Shows the model's badge sheet in the lightbox; nothing while none is set.
void presentBadgeSheet(AppModel& model);

} // namespace tessarin
