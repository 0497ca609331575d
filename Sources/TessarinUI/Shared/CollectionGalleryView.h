#pragma once

#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QMenu;
class QStackedLayout;

namespace tessarin {

class AppModel;
class KeyedRows;
class LabelFilterDots;
class SearchBox;
class Segmented;
class Stars;

// One collection in the gallery: its newest picture with its marks, its name, count and note. A
// click opens it in Sort; its menu sets the marks and opens its metadata sheet.
class GalleryCard : public QAbstractButton {
public:
    GalleryCard(AppModel& model, const FolderCard& card, const ViewEnv& env, QWidget* parent = nullptr);
    const FolderCard& card() const { return card_; }
    const FolderCard& shown() const { return card_; }
    // Shows the collection's new values on the same card, its picture read again only when it changed.
    void set(const FolderCard& card);
    // The marks row's texts: "✓"/"✕", the stars, and "dot" for a colour label.
    QStringList marks() const;
    QString countText() const;
    QMenu* makeMenu(QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int noteHeight() const;

    AppModel& model_;
    FolderCard card_;
    ViewEnv env_;
    LazyPicture picture_;
};

// The two flag buttons of a gallery's filter bar: selected only, and rejected only / hide rejected.
class GalleryFlagButtons : public QWidget {
public:
    GalleryFlagButtons(const Theme& theme, QWidget* parent = nullptr);
    void setFlags(CardQuery::FlagFilter flags);
    CardQuery::FlagFilter flags() const { return flags_; }
    std::function<void(CardQuery::FlagFilter)> chosen;
    QAbstractButton* checkButton() const { return check_; }
    QAbstractButton* crossButton() const { return cross_; }
    static CardQuery::FlagFilter afterCheck(CardQuery::FlagFilter flags);
    static CardQuery::FlagFilter afterCross(CardQuery::FlagFilter flags);

private:
    CardQuery::FlagFilter flags_ = CardQuery::FlagFilter::all;
    QAbstractButton* check_;
    QAbstractButton* cross_;
};

// Every collection of the library as a card: a header with the count and a search, the gallery's
// filter bar, and the cards in as many columns as fit.
class CollectionGalleryView : public QWidget {
public:
    CollectionGalleryView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~CollectionGalleryView() override;

    // Columns for a grid of that width: 220-wide cards 18 apart within 20 of margin.
    static int columns(double width);
    QString countText() const;
    const std::vector<GalleryCard*>& cards() const { return cardViews_; }
    // The text shown instead of cards, when there is one.
    QString emptyText() const;
    QWidget* filterBar() const { return filterBar_; }
    SearchBox* searchBox() const { return search_; }
    GalleryFlagButtons* flagButtons() const { return flagButtons_; }
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutCards();

    AppModel& model_;
    ViewEnv env_;
    QLabel* count_;
    SearchBox* search_;
    QWidget* filterBar_;
    QWidget* filterRule_;
    Stars* stars_;
    LabelFilterDots* labels_;
    GalleryFlagButtons* flagButtons_;
    Segmented* order_;
    QStackedLayout* content_;
    QWidget* empty_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    QLabel* noMatch_;
    std::unique_ptr<KeyedRows> cards_;
    std::vector<GalleryCard*> cardViews_;
};

} // namespace tessarin
