#pragma once

#include "TessarinCatalog/Archive/ArchiveObjects.h"
#include "TessarinUI/Kit/Lightbox.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QNetworkAccessManager;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CloudCard;
class OncePerTurn;
class SearchBox;
class SheetButton;
struct Theme;
struct ViewEnv;

// The archive browser: the organisation's archive objects as a grid of cards with a search, further
// pages on request, and on each card the bringing down of the object or the opening of the copy the
// library already holds. All its state but the search text lives in the model. Only the cards of the
// rows in view exist, so a list of thousands scrolls as lightly as a page.
class CloudView : public QWidget {
    Q_OBJECT
public:
    static constexpr int searchPauseMs = 300;

    // The grid's columns in a given width: as many as fit at 118 points or more, 10 apart, each
    // as wide as the width allows up to 150 points.
    struct Columns {
        int count = 1;
        int width = 0;
        bool operator==(const Columns&) const = default;
    };
    static Columns columns(int available);

    CloudView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    SearchBox* searchBox() const { return search_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // Works out the rows of the listed objects.
    void layOut();
    // Makes the cards of the rows in view that are not there yet, sets the others in view in place and
    // lets the rest go.
    void placeVisible();
    void showListed();
    CloudCard* makeCard();
    // Sets a card to its object at the column width, and its picture when that is another one.
    void showOnCard(CloudCard* card, const CloudPage::Item& item);
    void showPicture(CloudCard* card);
    // Sets the button of each card shown to open the copy held here or to bring the object down.
    void showFetching();
    void showFetching(CloudCard* card);
    // The height of a card with and without its size line.
    int cardHeight(bool sized);
    void load();
    void searchEdited();
    void fetchThumb(const QString& address);

    AppModel& model_;
    const Theme& theme_;
    LightboxClose close_;
    OncePerTurn* refreshSoon_ = nullptr;
    QTimer* searchPause_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    std::map<QString, QPixmap> thumbs_;
    // The cards shown, by the address of the picture they wait for.
    std::map<QString, std::vector<QPointer<CloudCard>>> waitingThumbs_;
    bool loadedOnce_ = false;

    QLabel* words_ = nullptr;
    SearchBox* search_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    Columns columns_;
    // The top of each row in the grid, and the grid's height last.
    std::vector<int> rowTops_;
    // The keys of the laid out objects' cards, in order: the archive id, made unique.
    std::vector<QString> laidOutKeys_;
    std::map<QString, CloudCard*> cards_;
    std::optional<int> cardHeights_[2];
    SheetButton* more_ = nullptr;
    QWidget* empty_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QLabel* footProblem_ = nullptr;
};

} // namespace tessarin
