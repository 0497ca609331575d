#pragma once

#include "TessarinCatalog/Canvas/CanvasCard.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QAbstractButton>
#include <optional>

class QMenu;

namespace tessarin {

class AppModel;
class SymbolButton;

// What a collection row shows: the collection in the tree and whether its children are folded away.
struct FolderRowValues {
    TreeRow row;
    bool collapsed = false;
    bool operator==(const FolderRowValues&) const = default;
};

// One collection of the sidebar's tree: indented by depth, with a fold chevron, name and count.
class FolderTreeRow : public QAbstractButton {
public:
    // Folded as the sidebar holds it.
    FolderTreeRow(AppModel& model, const TreeRow& row, const ViewEnv& env, QWidget* parent = nullptr);
    const TreeRow& row() const { return values_.row; }
    const FolderRowValues& shown() const { return values_; }
    // Shows new values in the same row: a renamed, recounted, moved or folded collection keeps its
    // widget, and with it an open menu or a pressed state.
    void set(const FolderRowValues& values);
    bool isActive() const;
    int leadingPadding() const { return values_.row.depth * 14 + 4; }
    SymbolButton* chevron() const { return chevron_; }
    // The context menu, built when it opens.
    QMenu* makeMenu(QWidget* parent);
    QSize sizeHint() const override;
    // A drag with objects hovers over the row.
    bool isDropTarget() const { return dropTarget_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A press that moves far enough drags the collection, to be dropped on another one.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    AppModel& model_;
    FolderRowValues values_;
    ViewEnv env_;
    SymbolButton* chevron_;
    bool dropTarget_ = false;
    std::optional<QPoint> pressAt_;
};

// One canvas of the sidebar: its name and the number of items on it; a click opens it.
class CanvasSidebarRow : public QAbstractButton {
public:
    CanvasSidebarRow(AppModel& model, const CanvasCard& canvas, const ViewEnv& env,
                     QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const CanvasCard& canvas() const { return canvas_; }
    const CanvasCard& shown() const { return canvas_; }
    // Shows a renamed or recounted canvas in the same row.
    void set(const CanvasCard& canvas);
    bool isDropTarget() const { return dropTarget_; }
    // Objects dropped on the row are put on its canvas; anything else changes nothing.
    void drop(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    CanvasCard canvas_;
    ViewEnv env_;
    bool dropTarget_ = false;
};

} // namespace tessarin
