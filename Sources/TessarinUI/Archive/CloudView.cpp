/*
 * Shows the archive's listing as a scrolling grid in which cards exist only for the rows in view.
 * A new listing goes at once through layOut(), which works out columns, card keys and row
 * positions, and then placeVisible(), which makes, moves and deletes cards from them; layOut() has
 * to come first. Texts and visibility follow in refresh(), scheduled after each model change.
 * Thumbnails are requested once per address, kept in thumbs_ and handed to the cards listed in
 * waitingThumbs_.
 */
#include "TessarinUI/Archive/CloudView.h"

#include "TessarinCatalog/Network/BoundedReading.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinUI/Archive/CloudCard.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/CloudModel.h"
#include "TessarinUI/Model/OncePerTurn.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace tessarin {

namespace {

constexpr int cloudColumnMin = 118;
constexpr int cloudColumnMax = 150;
constexpr int cloudGap = 10;
constexpr int cloudTrailing = 6;

QLabel* cloudText(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                  QColor Theme::*color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(size, weight));
    restyleTextColor(label, theme, color);
    return label;
}

} // namespace

CloudView::CloudView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), theme_(env.colors()), close_(std::move(close)) {
    setFixedWidth(720);
    refreshSoon_ = new OncePerTurn(this, [this] { refresh(); });
    searchPause_ = new QTimer(this);
    searchPause_->setSingleShot(true);
    searchPause_->setInterval(searchPauseMs);
    connect(searchPause_, &QTimer::timeout, this, [this] { load(); });
    network_ = new QNetworkAccessManager(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto* head = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->setSpacing(3);
    QLabel* title = cloudText(QStringLiteral("The organisation's archive"), 15, QFont::DemiBold, theme_,
                              &Theme::ink, this);
    title->setObjectName(QStringLiteral("cloudTitle"));
    titles->addWidget(title);
    words_ = cloudText({}, 11, QFont::Normal, theme_, &Theme::muted, this);
    words_->setWordWrap(true);
    titles->addWidget(words_);
    head->addLayout(titles, 1);
    search_ = new SearchBox(theme_, env.isSnapshot, this);
    search_->setFixedWidth(220);
    search_->edited = [this](const QString&) { searchEdited(); };
    auto* searchColumn = new QVBoxLayout();
    searchColumn->addWidget(search_);
    searchColumn->addStretch(1);
    head->addLayout(searchColumn);
    // The head stands on the title's first baseline: whichever stands higher moves down to the other.
    const int titleBaseline =
        (title->sizeHint().height() - title->fontMetrics().height()) / 2 + title->fontMetrics().ascent();
    // With a title baseline of 14 and a search baseline of 20, the titles move down by 6 and the
    // search box by 0; one of the two margins is always 0.
    titles->setContentsMargins(0, std::max(0, search_->baseline() - titleBaseline), 0, 0);
    searchColumn->setContentsMargins(0, std::max(0, titleBaseline - search_->baseline()), 0, 0);
    column->addLayout(head);

    scroll_ = new QScrollArea(this);
    scroll_->setFixedHeight(420);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* inside = new QWidget();
    auto* insideColumn = new QVBoxLayout(inside);
    insideColumn->setContentsMargins(0, 0, cloudTrailing, 0);
    insideColumn->setSpacing(10);
    // The cards are placed by hand: only those of the rows in view are made.
    grid_ = new QWidget(inside);
    insideColumn->addWidget(grid_);
    more_ = new SheetButton(QStringLiteral("More"), false, theme_,
                            [this] { model_.part<CloudModel>().loadCloud(search_->text(), false); });
    insideColumn->addWidget(more_, 0, Qt::AlignHCenter);
    insideColumn->addStretch(1);
    scroll_->setWidget(inside);
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeVisible(); });
    column->addWidget(scroll_);

    empty_ = new QWidget(this);
    empty_->setMinimumHeight(200);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch(1);
    emptyText_ = cloudText({}, 12, QFont::Normal, theme_, &Theme::muted, empty_);
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    emptyColumn->addWidget(emptyText_);
    auto* spinner = cloudSpinner(empty_);
    spinner->setObjectName(QStringLiteral("cloudSpinner"));
    emptyColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    column->addWidget(empty_);

    auto* foot = new QHBoxLayout();
    footProblem_ = cloudText({}, 11, QFont::Normal, theme_, &Theme::muted, this);
    foot->addWidget(footProblem_);
    foot->addStretch(1);
    auto* closeButton = new SheetButton(
        QStringLiteral("Close"), false, theme_, [this] { close_(); }, this);
    closeButton->setDefault(true);
    foot->addWidget(closeButton);
    column->addLayout(foot);

    connect(&model_.part<CloudModel>(), &CloudModel::changed, this, [this](CloudModel::Field field) {
        // The keys and row positions describe one particular listing, so they are renewed at once;
        // a scroll before the scheduled refresh would otherwise place cards by the old one.
        if (field == CloudModel::Field::cloudObjects) {
            showListed();
        } else if (field == CloudModel::Field::cloudHere || field == CloudModel::Field::cloudFetching) {
            showFetching();
        }
        refreshSoon_->schedule();
    });
    // refresh() ends in placeVisible(), which reads the rows and columns set here.
    layOut();
    refresh();
}

void CloudView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loadedOnce_)
        return;
    // Only the first showing loads. A listing the model already holds stays on view, and the timer
    // asks for a new one after the pause.
    loadedOnce_ = true;
    if (model_.part<CloudModel>().cloudObjects().empty())
        load();
    else
        searchPause_->start();
}

CloudView::Columns CloudView::columns(int available) {
    // n columns need n * 118 + (n - 1) * 10 pixels, hence the gap added on both sides of the
    // division. For 674 that is 684 / 128 = 5 columns of (674 - 40) / 5 = 126. At least one column
    // is kept, which also guards the division by count below.
    const int count = std::max(1, (available + cloudGap) / (cloudColumnMin + cloudGap));
    const int width = (available - cloudGap * (count - 1)) / count;
    // The clamp matters with few columns: 240 pixels give one column of 150 instead of 240, and
    // below 118 the single column stays at 118.
    return {count, std::clamp(width, cloudColumnMin, cloudColumnMax)};
}

bool CloudView::eventFilter(QObject* watched, QEvent* event) {
    // The columns follow the width the scroll area leaves, which a scroll bar narrows; a taller
    // viewport shows more rows.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // layOut() walks the whole listing, so it runs only when the count or width of the columns
        // differs. Cards are placed again either way.
        if (columns(scroll_->viewport()->width() - cloudTrailing) != columns_)
            layOut();
        placeVisible();
    }
    return QWidget::eventFilter(watched, event);
}

// An emptied search over an empty list asks at once; any other text waits until typing pauses.
void CloudView::searchEdited() {
    if (search_->text().isEmpty() && model_.part<CloudModel>().cloudObjects().empty()) {
        // A pause still running from earlier typing would otherwise load a second time.
        searchPause_->stop();
        load();
        return;
    }
    // Starting a running timer begins its interval again, so a burst of typing leads to one load
    // after the last key.
    searchPause_->start();
}

void CloudView::load() {
    model_.part<CloudModel>().loadCloud(search_->text(), true);
}

void CloudView::refresh() {
    const CloudModel& cloud = model_.part<CloudModel>();
    words_->setText(cloud.cloudWords());
    const bool listed = !cloud.cloudObjects().empty();
    scroll_->setVisible(listed);
    empty_->setVisible(!listed);
    more_->setVisible(cloud.cloudCursor().has_value());
    more_->setText(cloud.cloudBusy() ? QStringLiteral("Fetching…") : QStringLiteral("More"));
    more_->setEnabled(!cloud.cloudBusy());
    // The name must match the one given in the constructor: findChild returns null for an unknown
    // name, and the result is used directly.
    empty_->findChild<QProgressBar*>(QStringLiteral("cloudSpinner"))->setVisible(cloud.cloudBusy());
    emptyText_->setVisible(!cloud.cloudBusy());
    emptyText_->setText(cloud.cloudProblem().value_or(QStringLiteral("Nothing here yet.")));
    // A problem appears in one place: in the middle when nothing is listed, at the foot when cards
    // are on view.
    footProblem_->setVisible(cloud.cloudProblem() && listed);
    footProblem_->setText(cloud.cloudProblem().value_or(QString()));
    // Comes after the visibility of scroll_ is settled, because placeVisible() removes the cards
    // when the scroll area is hidden.
    placeVisible();
}

void CloudView::showListed() {
    layOut();
    placeVisible();
}

void CloudView::layOut() {
    const std::vector<CloudPage::Item>& listed = model_.part<CloudModel>().cloudObjects();
    columns_ = columns(scroll_->viewport()->width() - cloudTrailing);
    laidOutKeys_.clear();
    // Holds one entry more than there are rows: entry r + 1 is the bottom of row r and the last is
    // the grid's height. Rows 160, 180 and 160 high give 0, 160, 350, 520 with the gaps of 10.
    rowTops_.assign(1, 0);
    // An object listed twice has a card for each place; the first keeps its archive id as its key.
    std::map<QString, int> seen;
    // A row is as high as its tallest card (one with a size line is taller); the gap above each
    // row but the first belongs to that row.
    for (std::size_t first = 0; first < listed.size(); first += std::size_t(columns_.count)) {
        const std::size_t end = std::min(listed.size(), first + std::size_t(columns_.count));
        bool sized = false;
        for (std::size_t i = first; i < end; ++i) {
            const int before = seen[listed[i].id]++;
            // An id listed three times as "a" gets the keys "a", "a\n1" and "a\n2", so no two
            // places share a card.
            laidOutKeys_.push_back(before ? listed[i].id + '\n' + QString::number(before) : listed[i].id);
            sized = sized || !CloudModel::sizeText(listed[i]).isEmpty();
        }
        rowTops_.push_back(rowTops_.back() + (first ? cloudGap : 0) + cardHeight(sized));
    }
    // The full height is set although few cards exist, so the scroll bar covers the whole listing.
    grid_->setFixedHeight(rowTops_.back());
}

// The cards of the rows in view stand, each kept by its object for as long as it is in view and as
// wide as a column; the others go.
void CloudView::placeVisible() {
    const std::size_t rows = rowTops_.size() - 1;
    std::size_t first = 0;
    std::size_t end = 0;
    // isVisibleTo() asks whether the scroll area itself is hidden, so cards can be placed before
    // the window shows. When it is hidden, first and end stay 0 and the cards go.
    if (scroll_->isVisibleTo(this) && rows > 0) {
        // The viewport's upper edge in grid coordinates: 200 after scrolling down by 200.
        const int top = grid_->mapFrom(scroll_->viewport(), QPoint(0, 0)).y();
        const int bottom = top + scroll_->viewport()->height();
        // Rows [firstRow, endRow) reach into the viewport.
        std::size_t firstRow = 0;
        // With row positions 0, 160, 350, 520 and a viewport from 200 to 300, row 0 ends at 160
        // and is skipped, while row 2 starts at 350 and stops the second loop. That leaves row 1,
        // which is objects 3 to 5 at three columns.
        while (firstRow < rows && rowTops_[firstRow + 1] <= top)
            ++firstRow;
        std::size_t endRow = firstRow;
        while (endRow < rows && rowTops_[endRow] < bottom)
            ++endRow;
        first = firstRow * std::size_t(columns_.count);
        end = std::min(laidOutKeys_.size(), endRow * std::size_t(columns_.count));
    }
    const std::vector<CloudPage::Item>& listed = model_.part<CloudModel>().cloudObjects();
    // The keys date from the last layOut(), the listing is read now; the smaller size keeps both
    // indexes in range.
    end = std::min(end, listed.size());
    std::map<QString, std::size_t> inView;
    for (std::size_t i = first; i < end; ++i)
        inView[laidOutKeys_[i]] = i;
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (!inView.count(it->first)) {
            // The card may still be listed in waitingThumbs_; its QPointer there turns null and is
            // passed over.
            delete it->second;
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    const int available = scroll_->viewport()->width() - cloudTrailing;
    const int used = columns_.count * columns_.width + (columns_.count - 1) * cloudGap;
    // Centres the columns when the clamp leaves room over: 240 pixels with one column of 150 start
    // at 45.
    const int left = std::max(0, (available - used) / 2);
    for (std::size_t i = first; i < end; ++i) {
        const std::size_t row = i / std::size_t(columns_.count);
        const int rowTop = rowTops_[row] + (row ? cloudGap : 0);
        // A missing key is inserted with a null pointer, and through the reference the new card
        // lands in the map.
        CloudCard*& card = cards_[laidOutKeys_[i]];
        if (!card) {
            card = makeCard();
            showOnCard(card, listed[i]);
            // A child added to a parent already on screen stays hidden until it is shown.
            card->show();
        } else if (!(card->item() == listed[i]) || card->width() != columns_.width) {
            showOnCard(card, listed[i]);
        }
        // Each card gets the full height of its row without the gap above, so cards without a size
        // line line up with taller neighbours.
        card->setGeometry(left + int(i % std::size_t(columns_.count)) * (columns_.width + cloudGap), rowTop,
                          columns_.width, rowTops_[row + 1] - rowTop);
    }
}

// Measured on a card made for the purpose, so the rows match the cards later made in them.
int CloudView::cardHeight(bool sized) {
    // One height without a size line and one with it, each measured once and then kept when the
    // column width changes: the picture's height is fixed and the name is elided to one line.
    std::optional<int>& height = cardHeights_[sized ? 1 : 0];
    if (!height) {
        CloudPage::Item sample;
        sample.title = QStringLiteral("Sample");
        if (sized) {
            sample.widthMm = 10;
            sample.heightMm = 10;
        }
        // grid_ is the parent, but the sample is deleted at the end of this block and takes itself
        // off the grid.
        const std::unique_ptr<CloudCard> made(makeCard());
        made->set(sample, columns_.width);
        height = made->sizeHint().height();
    }
    return *height;
}

// Opens the copy the library holds, else brings the object down: whichever it is when clicked.
CloudCard* CloudView::makeCard() {
    return new CloudCard(
        theme_,
        [this](const CloudPage::Item& item) {
            CloudModel& cloud = model_.part<CloudModel>();
            if (const auto here = cloud.cloudHere().find(item.id); here != cloud.cloudHere().end())
                cloud.openFetched(here->second);
            else
                cloud.bringDown(item);
        },
        grid_);
}

void CloudView::showOnCard(CloudCard* card, const CloudPage::Item& item) {
    // A new width alone only rescales the picture the card has. The button is renewed in either
    // case, since it depends on the object's id.
    if (card->set(item, columns_.width))
        showPicture(card);
    showFetching(card);
}

void CloudView::showPicture(CloudCard* card) {
    const QString address = card->item().thumbUrl.value_or(QString());
    const QUrl url(address, QUrl::StrictMode);
    // An address without a scheme is relative and names nothing to fetch, so it counts as no
    // picture.
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        card->showNoPicture();
        return;
    }
    // A null pixmap under an address means that it was asked for and no picture is held, so the
    // card goes on to wait.
    if (const auto kept = thumbs_.find(address); kept != thumbs_.end() && !kept->second.isNull()) {
        card->showPicture(kept->second);
        return;
    }
    card->showWaiting();
    // Joins the list even if the address was requested before, so that two cards with the same
    // thumbnail share one request.
    waitingThumbs_[address].push_back(card);
    fetchThumb(address);
}

void CloudView::showFetching() {
    // Reaches the cards in view; those made later get their button state in showOnCard().
    for (const auto& [key, card] : cards_)
        showFetching(card);
}

void CloudView::showFetching(CloudCard* card) {
    const CloudModel& cloud = model_.part<CloudModel>();
    const CloudPage::Item& item = card->item();
    const bool here = cloud.cloudHere().count(item.id) > 0;
    card->button()->setText(here                               ? QStringLiteral("Open")
                            : cloud.cloudFetching() == item.id ? QStringLiteral("Bringing down…")
                                                               : QStringLiteral("Bring down"));
    // While one object is on its way, the buttons to bring down others are disabled too; an object
    // already here can still be opened.
    card->button()->setEnabled(here || !cloud.cloudFetching());
}

// Thumbnails come only from addresses the archive may hand out, never from anywhere a listing names.
void CloudView::fetchThumb(const QString& address) {
    if (thumbs_.count(address))
        return;
    // The entry is made before the check and the request, so an address that is refused or fails
    // is not tried again by the next card that needs it.
    thumbs_[address] = QPixmap();
    const QUrl url(address);
    try {
        Archive::checkUploadAddress(url);
    } catch (const std::exception& error) {
        qCInfo(uiLog) << "A thumbnail address outside the archive's storage was not fetched:" << error.what();
        return;
    }
    QNetworkReply* reply = network_->get(QNetworkRequest(url));
    // A thumbnail is small; an address that answers without end is cut off.
    auto* reading = new BoundedReading(reply, qint64(16) << 20, 60000);
    // With this view as context the handler is dropped when the view is destroyed. The address is
    // captured by value because it has to outlast this call.
    connect(reply, &QNetworkReply::finished, this, [this, reply, reading, address] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        QPixmap picture;
        if (reply->error() == QNetworkReply::NoError && !reading->cutOff() &&
            picture.loadFromData(reading->body())) {
            // Replaces the null entry, so cards made after scrolling back get the picture without
            // a request.
            thumbs_[address] = picture;
            // Only the cards waiting for this picture change.
            const auto waiting = waitingThumbs_.find(address);
            if (waiting != waitingThumbs_.end()) {
                // Since it began to wait, a card may have been deleted or set to an object with
                // another thumbnail; both are skipped.
                for (const QPointer<CloudCard>& card : waiting->second)
                    if (card && card->item().thumbUrl == address)
                        card->showPicture(picture);
                waitingThumbs_.erase(waiting);
            }
        } else {
            // The frames keep their progress indicator.
            waitingThumbs_.erase(address);
            qCInfo(uiLog) << "A thumbnail could not be fetched:" << reply->errorString();
        }
    });
}

} // namespace tessarin
