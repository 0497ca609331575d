#pragma once

#include "TessarinCatalog/Canvas/CanvasCard.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;

namespace tessarin {

class AppModel;
class GalleryFlagButtons;
class KeyedRows;
class Hairline;
class LabelFilterDots;
class OncePerTurn;
class SearchBox;
class Segmented;
class SheetButton;
class Stars;

// The flag chip, the stars and the colour dot of a card, over the top-left of its picture.
void paintCardLabelBadges(QPainter& painter, QPointF at, int rating, std::optional<Flag> flag,
                          std::optional<ColorLabel> label, const Theme& theme);

// One canvas of the gallery: its preview, name, count and date, and its note when shown. A click
// opens the canvas; its context menu is the canvas menu.
class CanvasCardView : public QWidget {
public:
    static constexpr int width = 220;
    CanvasCardView(AppModel& model, const CanvasCard& card, const ViewEnv& env, QWidget* parent = nullptr);
    const CanvasCard& card() const { return card_; }
    const CanvasCard& shown() const { return card_; }
    // Shows the canvas's new values on the same card, its preview read again only when it changed.
    void set(const CanvasCard& card);
    QString countLine() const;
    // The note as the card shows it: at most three lines, the last ending in "…" when it goes on.
    QString noteText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    CanvasCard card_;
    ViewEnv env_;
    LazyPicture preview_;
};

// The canvases of the library as cards: a header with the count, search and "New Canvas…", the
// filters and order, and the grid, or what to do when there is nothing to show.
class CanvasGalleryView : public QWidget {
public:
    CanvasGalleryView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~CanvasGalleryView() override;
    // Cards in the whole part of (width − 40 + 18) / 238 columns, at least one.
    static int columnsFor(int availableWidth);
    QLabel* countLabel() const { return count_; }
    SheetButton* newCanvasButton() const { return newCanvas_; }
    QWidget* filterBar() const { return filterBar_; }
    QLabel* emptyText() const { return emptyTitle_; }
    QLabel* noMatchText() const { return noMatch_; }
    std::vector<CanvasCardView*> cards() const { return cardViews_; }
    Segmented* sortControl() const { return sort_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    void layCards();

    AppModel& model_;
    ViewEnv env_;
    QLabel* count_;
    SearchBox* search_;
    SheetButton* newCanvas_;
    QWidget* filterBar_;
    Hairline* filterRule_;
    Stars* stars_;
    LabelFilterDots* dots_;
    GalleryFlagButtons* flags_;
    Segmented* sort_;
    QWidget* empty_;
    QLabel* emptyTitle_;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_;
    QLabel* noMatch_;
    std::unique_ptr<KeyedRows> cards_;
    std::vector<CanvasCardView*> cardViews_;
    OncePerTurn* refresh_;
};

} // namespace tessarin
