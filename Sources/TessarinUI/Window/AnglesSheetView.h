#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>
#include <memory>

class QGridLayout;
class QLabel;

namespace tessarin {

class AppModel;
class LightboxChip;
class LightboxThumb;
class SheetButton;

// The photographs of one object from its several sides, the hero first and in green: a click makes
// another the hero, the arrow opens a view in Edit, the cross lets a view stand on its own again;
// all of them can go on a canvas or become a collection. Views added, taken out or handed the hero's
// place change their own squares; the others stay as they stand.
class AnglesSheetView : public QWidget {
public:
    AnglesSheetView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);

    LightboxThumb* thumb(qint64 viewId) const;
    LightboxChip* editChip(qint64 viewId) const;
    // None for the hero, which cannot be taken out.
    LightboxChip* removeChip(qint64 viewId) const;
    QLabel* caption(qint64 viewId) const;
    SheetButton* canvasButton() const { return canvas_; }
    SheetButton* collectionButton() const { return collection_; }
    SheetButton* closeButton() const { return close_; }

private:
    // Sets the header and the squares to the open object's views as the model holds them.
    void showViews();

    AppModel& model_;
    ViewEnv env_;
    QLabel* title_ = nullptr;
    QLabel* count_ = nullptr;
    QGridLayout* views_ = nullptr;
    int columns_ = 1;
    std::unique_ptr<KeyedRows> cells_;
    SheetButton* canvas_ = nullptr;
    SheetButton* collection_ = nullptr;
    SheetButton* close_ = nullptr;
};

} // namespace tessarin
