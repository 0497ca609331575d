/*
 * Declares the sidebar column and the chevron that folds its sections. The sidebar holds plain
 * pointers to widgets that Qt's parent tree owns, and its show functions set them from the model
 * and from the chevrons' state. A chevron knows nothing of the sidebar: it keeps and stores its
 * own state and reports a click through toggled, which the sidebar sets to a refresh.
 */
#pragma once

#include "TessarinCatalog/Canvas/CanvasCard.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"

#include <QWidget>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class FoldChevron;
class SectionLabel;
class SidebarRow;
class SymbolButton;
class FolderTreeRow;
class CanvasSidebarRow;
class PlaceRow;
class InspectorView;
class KeyedRows;

// The column at the left edge of the main window: the library rows, the collection tree, the
// canvases and the reference-card photographs.
class Sidebar : public QWidget {
public:
    // The model is held by reference and has to outlive the sidebar.
    Sidebar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~Sidebar() override;
    // Sets every section to the model and the folds; each section also follows its own fields.
    void refresh();

    SidebarRow* allObjectsRow() const { return allObjects_; }
    SidebarRow* recentRow() const { return recent_; }
    SidebarRow* referenceCardsRow() const { return referenceCards_; }
    SidebarRow* archiveRow() const { return archive_; }
    SectionLabel* collectionsCaption() const { return collectionsCaption_; }
    SectionLabel* canvasesCaption() const { return canvasesCaption_; }
    SymbolButton* newCollectionButton() const { return newCollection_; }
    SymbolButton* newCanvasButton() const { return newCanvas_; }
    // The vector is assigned anew each time its section is shown, so iterators into it do not last
    // beyond the next update. The same goes for the place and canvas rows.
    const std::vector<FolderTreeRow*>& folderRows() const { return folderRows_; }
    QLabel* noCollectionsText() const { return noCollections_; }
    SymbolButton* newPlaceButton() const { return newPlace_; }
    SymbolButton* sharePlacesButton() const { return sharePlaces_; }
    const std::vector<PlaceRow*>& placeRows() const { return placeRows_; }
    const std::vector<CanvasSidebarRow*>& canvasRows() const { return canvasRows_; }
    QLabel* noPlacesText() const { return noPlaces_; }
    InspectorView* inspector() const { return inspector_; }

    // What a text dropped on these targets does.
    void dropOnNewCollection(const QString& text);
    void dropOnNewCanvas(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* header(FoldChevron* chevron, SectionLabel* caption, SymbolButton* plus);
    void followModel();
    void showLibrary();
    void showCollections();
    void showPlaces();
    void showCanvases();
    // Static because it needs nothing but the box whose rows it redraws.
    static void repaintRows(QWidget* box);
    void showArchive();
    void reveal(QWidget* section, bool shown);

    AppModel& model_;
    // A copy, since rows are still being built from it long after the constructor's argument may
    // be gone.
    ViewEnv env_;
    QVBoxLayout* lists_;
    FoldChevron* libraryFold_;
    FoldChevron* collectionsFold_;
    FoldChevron* placesFold_;
    FoldChevron* canvasesFold_;
    SidebarRow* allObjects_;
    SidebarRow* recent_;
    SidebarRow* archive_;
    SidebarRow* referenceCards_;
    QWidget* referenceRule_;
    SectionLabel* collectionsCaption_;
    SectionLabel* canvasesCaption_;
    SymbolButton* newCollection_;
    SymbolButton* newCanvas_;
    QLabel* noCollections_;
    QLabel* canvasHint_;
    SymbolButton* newPlace_;
    SymbolButton* sharePlaces_;
    QLabel* noPlaces_;
    QWidget* placeBox_;
    QVBoxLayout* placeLayout_;
    std::vector<PlaceRow*> placeRows_;
    QWidget* folderBox_;
    QVBoxLayout* folderLayout_;
    QWidget* canvasBox_;
    QVBoxLayout* canvasLayout_;
    std::vector<FolderTreeRow*> folderRows_;
    std::vector<CanvasSidebarRow*> canvasRows_;
    InspectorView* inspector_;
    // These three are destroyed before the QWidget base deletes the child widgets, so the layouts
    // they were given still exist at that point.
    std::unique_ptr<KeyedRows> folderList_;
    std::unique_ptr<KeyedRows> placeList_;
    std::unique_ptr<KeyedRows> canvasList_;
    // From each chevron to the inset box around its header, used for the space below a folded
    // header.
    std::map<FoldChevron*, QWidget*> headerBoxes_;
    // True just during the refresh() that a chevron click starts; reveal() reads it to choose
    // between an animated and an immediate change.
    bool foldMoving_ = false;
};

// The button that folds a sidebar section; its state is kept in the user defaults under `key`.
class FoldChevron : public QWidget {
public:
    FoldChevron(const QString& key, const QString& what, const ViewEnv& env, QWidget* parent = nullptr);
    bool folded() const { return folded_; }
    // Turns the chevron, over the fold's time when `animated`.
    void setFolded(bool folded, bool animated = false);
    // Called after a click, once the new state is set and stored. It may be left empty, and
    // setFolded() does not call it.
    std::function<void()> toggled;
    SymbolButton* button() const { return button_; }

private:
    QString key_;
    QString what_;
    bool folded_;
    // The angle last drawn: 0 when open, -90 when folded, and between the two during a turn.
    qreal turn_ = 0;
    SymbolButton* button_;
    bool isSnapshot_;
};

} // namespace tessarin
