/*
 * Builds the sidebar's widgets once and then keeps setting them from the model: a change to a
 * followed field runs the show function of the section concerned, while a click on a fold chevron
 * stores the new state and runs all of them through refresh(). Clicks and drops go the other way,
 * into model parts or the window's name prompts, and the sections change when the model reports
 * back. The fold of a whole section lives in its chevron, not in the model, and the show functions
 * read it there. foldMoving_ tells reveal() whether a change comes from such a fold and should
 * take time.
 */
#include "TessarinUI/Sidebar/Sidebar.h"

#include "TessarinUI/Panels/InspectorView.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ScrollBars.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Archive/CloudModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/PlaceRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The returned box, not the child, is what gets shown or hidden later: the show functions reach it
// as the child's parentWidget(). Putting another widget between the two would make them reveal the
// wrong one.
QWidget* inset(QWidget* child, QWidget* parent, int top = 0, int bottom = 0) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, top, 12, bottom);
    row->setSpacing(0);
    child->setParent(box);
    row->addWidget(child);
    return box;
}

QLabel* hint(const QString& text, int size, const Theme& theme, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(size));
    label->setWordWrap(true);
    label->setContentsMargins(10, 0, 10, 0);
    restylePalette(label, QPalette::WindowText, theme, &Theme::stone);
    return label;
}

// How long a fold takes, the chevron's turn and the rows alike.
constexpr int foldMilliseconds = 180;

// A key that was never stored reads as unfolded, so sections start open. A stored value may come
// back as a bool or as text: the bool is taken as it is, and of the texts just "true" counts, so
// "false" and "1" both give false.
bool storedFold(const QString& key) {
    const QVariant value = UserDefaults::standard().value(key);
    return value.isValid() &&
           (value.typeId() == QMetaType::Bool ? value.toBool() : value.toString() == "true");
}

} // namespace

// The stored state is read before the button exists, and the closing setFolded brings the angle
// and the tooltip into line with it. That call is not animated and leaves toggled alone, so a
// section stored as folded is built folded instead of being seen to fold.
FoldChevron::FoldChevron(const QString& key, const QString& what, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), key_(key), what_(what), folded_(storedFold(key)), isSnapshot_(env.isSnapshot) {
    setFixedSize(18, 22);
    button_ = new SymbolButton(QStringLiteral("chevron.down"), 9, {18, 18}, env.colors(), this);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        // The order matters: folded_ changes first, then the new value is stored, then the
        // listener runs and finds folded() as it now stands. Called any earlier, the sidebar's
        // refresh would lay out its sections for the old state.
        setFolded(!folded_, true);
        UserDefaults::standard().setValue(key_, folded_);
        if (toggled)
            toggled();
    });
    setFolded(folded_);
}

// folded_ changes at once and the angle follows, so whoever asks folded() during the turn already
// gets the end state. Storing the state and calling toggled are left to the click handler; a
// direct call does neither.
void FoldChevron::setFolded(bool folded, bool animated) {
    folded_ = folded;
    // The start is turn_, the last angle drawn, not the resting angle of the old state: a click at
    // -40 on the way to -90 asks for a turn from -40 back to 0.
    Animation::tween(this, "turn", turn_, folded ? -90.0 : 0.0, animated ? foldMilliseconds : 0,
                     Animation::Curve::easeInOut, [this](const QVariant& turn) {
                         turn_ = turn.toReal();
                         button_->setRotation(turn_);
                     });
    // The tooltip says what the next click will do, so it is renewed with each change. With "the
    // library" as what_, an open section reads "Fold the library away" and a folded one "Show the
    // library".
    Tooltip::attach(button_, folded ? "Show " + what_ : "Fold " + what_ + " away", isSnapshot_);
}

// The order of the addWidget calls on lists_ is the order of the sections on screen. Following the
// model and the first refresh() come last, because the show functions use the rows, hints,
// chevrons and boxes without checking that they exist.
Sidebar::Sidebar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("sidebar"));
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Made without a parent; it gets one at the end, from the column in a snapshot or from the
    // scroll area otherwise.
    auto* content = new QWidget;
    lists_ = new QVBoxLayout(content);
    lists_->setContentsMargins(0, 12, 0, 0);
    lists_->setSpacing(4);

    libraryFold_ =
        new FoldChevron(QStringLiteral("sidebar.fold.library"), QStringLiteral("the library"), env, content);
    auto* libraryHeader = new QWidget(content);
    auto* libraryRow = new QHBoxLayout(libraryHeader);
    libraryRow->setContentsMargins(0, 0, 0, 0);
    libraryRow->setSpacing(4);
    libraryRow->addWidget(libraryFold_);
    auto* libraryLabel = new SectionLabel(QStringLiteral("Library"), theme, libraryHeader);
    // The caption is a button by type, but this one leads nowhere. Disabled, it takes no clicks,
    // unlike the captions of the collections and the canvases.
    libraryLabel->setEnabled(false);
    libraryRow->addWidget(libraryLabel);
    libraryRow->addStretch(1);
    // Each section header's box is filed under its chevron, so that refresh() can change the space
    // below it when that chevron folds. A new section needs an entry here as well as a place in
    // the loop that sets toggled.
    lists_->addWidget(headerBoxes_[libraryFold_] = inset(libraryHeader, content));

    allObjects_ = new SidebarRow(QStringLiteral("All objects"), theme, content);
    connect(allObjects_, &QAbstractButton::clicked, this, [this] { openFolder(model_, std::nullopt); });
    Tooltip::attach(
        allObjects_,
        QStringLiteral("Every object in the catalog · drop a collection here to move it to the top level"),
        env.isSnapshot);
    // The first callback follows the hover and the second takes the dropped text. No folder is
    // given as the target, which stands for the top level, just as a click on this row opens no
    // folder in particular.
    TextDrop::accept(
        allObjects_, env.isSnapshot, [this](bool on) { allObjects_->setDropHover(on); },
        [this](const QString& text) { dropOnFolder(model_, text, std::nullopt); });
    lists_->addWidget(inset(allObjects_, content));

    recent_ = new SidebarRow(QStringLiteral("Recent"), theme, content);
    connect(recent_, &QAbstractButton::clicked, this, [this] { openRecent(model_); });
    Tooltip::attach(recent_,
                    QStringLiteral("Everything catalogued in the last 24 hours, however it got here"),
                    env.isSnapshot);
    lists_->addWidget(inset(recent_, content));

    archive_ = new SidebarRow(QStringLiteral("Archive"), theme, content);
    restyle(archive_, [this, &theme] { archive_->setIcon(QStringLiteral("cloud"), theme.reading); });
    connect(archive_, &QAbstractButton::clicked, this, [this] { model_.part<CloudModel>().openCloud(); });
    Tooltip::attach(
        archive_,
        QStringLiteral("What your organisation holds in the web archive. Nothing comes down until "
                       "you bring it down."),
        env.isSnapshot);
    lists_->addWidget(inset(archive_, content));

    lists_->addWidget(new SidebarRule(theme, content));

    collectionsFold_ = new FoldChevron(QStringLiteral("sidebar.fold.collections"),
                                       QStringLiteral("the collections"), env, content);
    collectionsCaption_ = new SectionLabel(QStringLiteral("Collections"), theme, content);
    connect(collectionsCaption_, &QAbstractButton::clicked, this, [this] { openGallery(model_); });
    Tooltip::attach(collectionsCaption_, QStringLiteral("Show all collections as thumbnails"),
                    env.isSnapshot);
    newCollection_ = new SymbolButton(QStringLiteral("plus"), 11, {20, 18}, theme, content);
    connect(newCollection_, &QAbstractButton::clicked, this,
            [this] { model_.part<WindowState>().setNamePrompt(NamePrompts::NewCollection{}); });
    // Nothing is created by the drop itself: dropOnNewCollection selects the dropped objects and
    // opens the name prompt, the same prompt a click on the plus opens.
    TextDrop::accept(
        newCollection_, env.isSnapshot, [this](bool on) { newCollection_->setDropHighlight(on); },
        [this](const QString& text) { dropOnNewCollection(text); });
    lists_->addWidget(headerBoxes_[collectionsFold_] =
                          inset(header(collectionsFold_, collectionsCaption_, newCollection_), content, 18));

    // The rows and the "No collections yet" hint share this one layout. KeyedRows is given the
    // layout for the rows, while the hint is added by hand and switched on and off by
    // showCollections(). The places and canvases below are built the same way.
    folderBox_ = new QWidget(content);
    folderLayout_ = new QVBoxLayout(folderBox_);
    folderList_ = std::make_unique<KeyedRows>(folderLayout_);
    folderLayout_->setContentsMargins(0, 0, 0, 0);
    folderLayout_->setSpacing(0);
    noCollections_ = hint(QStringLiteral("No collections yet"), 12, theme, folderBox_);
    folderLayout_->addWidget(noCollections_);
    lists_->addWidget(inset(folderBox_, content));

    lists_->addWidget(new SidebarRule(theme, content));

    placesFold_ = new FoldChevron(QStringLiteral("sidebar.fold.places"),
                                  QStringLiteral("the physical archive"), env, content);
    auto* placesCaption = new SectionLabel(QStringLiteral("Physical archive"), theme, content);
    placesCaption->setEnabled(false);
    placesCaption->setPadding(10, 10, 4);
    Tooltip::attach(placesCaption,
                    QStringLiteral("Where the objects are kept: rooms, shelves and boxes, as your "
                                   "organisation's storage levels have them. Drop objects on a place to move "
                                   "them there."),
                    env.isSnapshot);
    newPlace_ = new SymbolButton(QStringLiteral("plus"), 11, {20, 18}, theme, content);
    // Both fields are left empty, so the prompt opens with no place filled in; the tooltip
    // promises a new place at the top.
    connect(newPlace_, &QAbstractButton::clicked, this, [this] {
        model_.part<WindowState>().setNamePrompt(NamePrompts::NewPlace{std::nullopt, std::nullopt});
    });
    Tooltip::attach(newPlace_,
                    QStringLiteral("New place at the top · drop a place here to take it out of its parent"),
                    env.isSnapshot);
    // An empty target takes the dropped place out of its parent, where a drop on a place row would
    // name that place instead.
    TextDrop::accept(
        newPlace_, env.isSnapshot, [this](bool on) { newPlace_->setDropHighlight(on); },
        [this](const QString& text) { model_.part<PlacesModel>().dropOnPlace(text, std::nullopt); });
    // Shown only while the store map is shared, as a reminder of it.
    sharePlaces_ = new SymbolButton(QStringLiteral("cloud"), 10, {18, 18}, theme, content);
    sharePlaces_->setObjectName(QStringLiteral("sharePlaces"));
    sharePlaces_->setColor(&Theme::reading);
    connect(sharePlaces_, &QAbstractButton::clicked, this,
            [this] { model_.part<PlaceSharingModel>().openPlaceSharing(); });
    Tooltip::attach(
        sharePlaces_,
        QStringLiteral("This map is shared with your organisation: the names of the places, how they "
                       "sit inside each other, which object stands in which — and every change to "
                       "them, sent a couple of seconds after it is made. Click to see what that "
                       "means."),
        env.isSnapshot);
    const auto showSharing = [this] {
        sharePlaces_->setVisible(model_.part<PlaceSharingModel>().placeSharing().isOn());
    };
    // The signal reports later changes, so the present state has to be set once by hand. Without
    // this call the cloud would stay visible on an unshared map until something changed.
    showSharing();
    connect(&model_.part<PlaceSharingModel>(), &PlaceSharingModel::changed, this, showSharing);
    QWidget* placesHeader = header(placesFold_, placesCaption, newPlace_);
    // The header's layout holds the chevron at 0, the caption at 1, the stretch at 2, the plus at
    // 3 and the end spacing at 4. Inserting at 3 puts the cloud right after the stretch and moves
    // the plus to 4, so the two sit side by side at the right. The index and the cast both depend
    // on how header() builds its row; change them together.
    static_cast<QHBoxLayout*>(placesHeader->layout())->insertWidget(3, sharePlaces_, 0, Qt::AlignTop);
    lists_->addWidget(headerBoxes_[placesFold_] = inset(placesHeader, content, 18));

    placeBox_ = new QWidget(content);
    placeLayout_ = new QVBoxLayout(placeBox_);
    placeList_ = std::make_unique<KeyedRows>(placeLayout_);
    placeLayout_->setContentsMargins(0, 0, 0, 0);
    placeLayout_->setSpacing(0);
    noPlaces_ =
        hint(QStringLiteral("No places yet. Add a room, an aisle or a shelf with +."), 11, theme, placeBox_);
    placeLayout_->addWidget(noPlaces_);
    lists_->addWidget(inset(placeBox_, content));

    lists_->addWidget(new SidebarRule(theme, content));

    canvasesFold_ = new FoldChevron(QStringLiteral("sidebar.fold.canvases"), QStringLiteral("the canvases"),
                                    env, content);
    canvasesCaption_ = new SectionLabel(QStringLiteral("Canvases"), theme, content);
    connect(canvasesCaption_, &QAbstractButton::clicked, this,
            [this] { model_.part<CanvasModel>().showCanvases(); });
    Tooltip::attach(canvasesCaption_, QStringLiteral("Show all canvases as thumbnails"), env.isSnapshot);
    newCanvas_ = new SymbolButton(QStringLiteral("plus"), 11, {20, 18}, theme, content);
    connect(newCanvas_, &QAbstractButton::clicked, this, [this] {
        // The selection is read at the moment of the click, and the prompt carries its ids along.
        // A later change of the selection does not alter the list handed over here.
        model_.part<WindowState>().setNamePrompt(NamePrompts::NewCanvas{selectionInGridOrder(model_)});
    });
    TextDrop::accept(
        newCanvas_, env.isSnapshot, [this](bool on) { newCanvas_->setDropHighlight(on); },
        [this](const QString& text) { dropOnNewCanvas(text); });
    lists_->addWidget(headerBoxes_[canvasesFold_] =
                          inset(header(canvasesFold_, canvasesCaption_, newCanvas_), content, 18));

    canvasBox_ = new QWidget(content);
    canvasLayout_ = new QVBoxLayout(canvasBox_);
    canvasList_ = std::make_unique<KeyedRows>(canvasLayout_);
    canvasLayout_->setContentsMargins(0, 0, 0, 0);
    canvasLayout_->setSpacing(0);
    canvasHint_ =
        hint(QStringLiteral("Select objects and use “Add to Canvas” to arrange them at true scale."), 11,
             theme, canvasBox_);
    canvasLayout_->addWidget(canvasHint_);
    lists_->addWidget(inset(canvasBox_, content));

    // Kept as a member, unlike the other rules, because it comes and goes with the reference
    // cards; otherwise a line would be left with nothing under it.
    referenceRule_ = new SidebarRule(theme, content);
    lists_->addWidget(referenceRule_);
    referenceCards_ = new SidebarRow(QStringLiteral("Reference cards"), theme, content);
    connect(referenceCards_, &QAbstractButton::clicked, this,
            [this] { openReferenceCardPhotographs(model_); });
    Tooltip::attach(referenceCards_,
                    QStringLiteral("The photographs of the colour chart each reference card was read from"),
                    env.isSnapshot);
    lists_->addWidget(inset(referenceCards_, content, 14));
    // Takes up the spare height, so the rows stay packed at the top when the sections are short or
    // folded.
    lists_->addStretch(1);

    for (FoldChevron* fold : {libraryFold_, collectionsFold_, placesFold_, canvasesFold_})
        fold->toggled = [this] {
            // The flag is up just while refresh() runs, which calls the show functions directly
            // and not through a scheduled update. Each reveal() in that pass therefore gets the
            // fold's time, and updates that come from the model afterwards get 0.
            foldMoving_ = true;
            refresh();
            foldMoving_ = false;
        };

    // A snapshot lays the content straight into the column, with no scroll area to clip it or to
    // draw a bar.
    if (env.isSnapshot) {
        column->addWidget(content, 1);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        styleScrollBar(scroll->verticalScrollBar(), theme);
        scroll->setWidget(content);
        // The viewport must not paint its own background, or it would cover the plate colour that
        // paintEvent() lays under the whole sidebar.
        scroll->viewport()->setAutoFillBackground(false);
        // This has to follow setWidget(), because QScrollArea turns auto-fill on for the widget it
        // is given. Set before, the line would be undone and the content would paint over the
        // plate.
        content->setAutoFillBackground(false);
        column->addWidget(scroll, 1);
    }
    // Added without a stretch factor, while the lists above have 1, so spare height goes to the
    // lists and the inspector keeps to what it asks for.
    inspector_ = new InspectorView(model, env, this);
    column->addWidget(inspector_);
    // The Archive row follows the sign-in and what the archive holds as soon as they change.
    auto* archiveAgain = new OncePerTurn(this, [this] { showArchive(); });
    // Two model parts feed this one row: the account decides whether it shows and the cloud
    // objects give its count. Both schedule the same update, which is separate from the library's
    // because showLibrary() does not touch this row.
    scheduleOnFields(archiveAgain, model_.part<ArchiveModel>(), {ArchiveModel::Field::archiveAccount});
    scheduleOnFields(archiveAgain, model_.part<CloudModel>(), {CloudModel::Field::cloudObjects});
    // refresh() is still needed after this, since following the fields reports changes and does
    // not fill in what the model already holds.
    followModel();
    refresh();
}

// Each section follows the fields it shows, so work elsewhere in the model leaves the rows as they
// stand, undrawn.
void Sidebar::followModel() {
    using Sort = SortModel::Field;
    using Window = WindowState::Field;
    SortModel& sort = model_.part<SortModel>();
    WindowState& window = model_.part<WindowState>();
    // The field lists here and the reads in the show functions belong together. A show function
    // that starts to read another field needs it listed, or its section stays out of date until
    // some other followed field changes or a section is folded.
    auto* library = new OncePerTurn(this, [this] { showLibrary(); });
    scheduleOnFields(
        library, sort,
        {Sort::query, Sort::libraryCount, Sort::recentCount, Sort::referenceCardPhotographCount});
    scheduleOnFields(library, window, {Window::step, Window::galleryOpen});
    auto* collections = new OncePerTurn(this, [this] { showCollections(); });
    // The selection is followed for the plus button's tooltip, which has one wording with objects
    // selected and another without. The query is there for the rows' highlight.
    scheduleOnFields(collections, sort, {Sort::query, Sort::folders, Sort::selection});
    scheduleOnFields(collections, window, {Window::step, Window::galleryOpen});
    scheduleOnFields(collections, model_.part<SidebarModel>(), {SidebarModel::Field::collapsedFolders});
    auto* places = new OncePerTurn(this, [this] { showPlaces(); });
    scheduleOnFields(
        places, model_.part<PlacesModel>(),
        {PlacesModel::Field::places, PlacesModel::Field::placeCounts, PlacesModel::Field::collapsedPlaces});
    // No place is changed by a new query, but the rows have to be drawn again when the one that
    // stands for the query is a different one.
    scheduleOnFields(places, sort, {Sort::query});
    scheduleOnFields(places, window, {Window::step, Window::galleryOpen});
    auto* canvases = new OncePerTurn(this, [this] { showCanvases(); });
    scheduleOnFields(canvases, model_.part<CanvasModel>(),
                     {CanvasModel::Field::cards, CanvasModel::Field::open});
    // As with the collections, the selection matters here for the tooltip of the plus.
    scheduleOnFields(canvases, sort, {Sort::selection});
    scheduleOnFields(canvases, window, {Window::step});
}

void Sidebar::showArchive() {
    // Two conditions must hold: the library is unfolded and an archive account is present. Signing
    // out therefore hides the row even in an open library.
    const bool shown = !libraryFold_->folded() && model_.part<ArchiveModel>().archiveAccount().has_value();
    // The count is set even while the row is hidden, so it is right from the first moment the row
    // appears.
    archive_->setCount(int(model_.part<CloudModel>().cloudObjects().size()));
    reveal(archive_->parentWidget(), shown);
}

// A fold grows or shrinks its section with the chevron's turn; what the model changes shows at once.
void Sidebar::reveal(QWidget* section, bool shown) {
    // A time of 0 is also what the constructor's first refresh() gets, so sections stored as
    // folded do not move when the window opens.
    Animation::reveal(section, shown, foldMoving_ ? foldMilliseconds : 0);
}

// The box has no parent yet; inset() gives it one. Adding the chevron, caption and plus to the
// layout moves them from the content widget into this box. A null plus is allowed and leaves its
// place out, which shifts the indexes of what follows.
QWidget* Sidebar::header(FoldChevron* chevron, SectionLabel* caption, SymbolButton* plus) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(chevron);
    row->addWidget(caption);
    row->addStretch(1);
    if (plus)
        row->addWidget(plus, 0, Qt::AlignTop);
    row->addSpacing(10);
    return box;
}

// Defined here because the header just declares KeyedRows, and a unique_ptr needs the complete
// type to delete what it holds. Defaulted in the header, it would not compile.
Sidebar::~Sidebar() = default;

void Sidebar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The readings may take the whole column; beyond that they scroll.
    inspector_->setMaxReadingsHeight(event->size().height());
}

void Sidebar::refresh() {
    // The map is ordered by pointer, so the boxes come in no particular order; that does no harm,
    // since each is handled on its own.
    for (const auto& [fold, box] : headerBoxes_) {
        // A folded header keeps 10 points of space under it.
        QMargins margins = box->layout()->contentsMargins();
        // The margins are read first and just the bottom is replaced, so the sides keep their 12
        // and the top keeps what inset() was given: 0 for the library, 18 for the other headers.
        margins.setBottom(fold->folded() ? 10 : 0);
        box->layout()->setContentsMargins(margins);
    }
    showLibrary();
    showArchive();
    showCollections();
    showPlaces();
    showCanvases();
}

// The library rows and the reference cards: their counts and which of them stands for what the
// window shows.
void Sidebar::showLibrary() {
    const auto& grid = model_.part<SortModel>().grid();
    const auto& window = model_.part<WindowState>();
    // With the gallery open the window is still in the sort step, but it shows collections and no
    // query. Without the second test a library row would stay highlighted beside the highlighted
    // Collections caption.
    const bool inSort = window.step() == Step::sort && !window.galleryOpen();
    const CardQuery& query = grid.query;
    const bool libraryOpen = !libraryFold_->folded();
    allObjects_->setCount(grid.libraryCount);
    // "All objects" stands for a query with none of these four narrowings. With a folder chosen,
    // for example, folderID is set and this row goes dark. A new kind of narrowing has to be added
    // here, or two rows could light up together.
    allObjects_->setActive(inSort && !query.folderID && !query.recentHours && !query.referenceCards &&
                           !query.placeID);
    recent_->setCount(grid.recentCount);
    recent_->setActive(inSort && query.recentHours.has_value());
    reveal(allObjects_->parentWidget(), libraryOpen);
    // An open library still leaves this row out when nothing is recent: with a count of 0 it is
    // hidden, with 1 it shows.
    reveal(recent_->parentWidget(), libraryOpen && grid.recentCount >= 1);

    // No fold is asked here. The rule and the row depend on the count alone and stay visible when
    // every section is folded.
    const bool references = grid.referenceCardPhotographCount >= 1;
    referenceRule_->setVisible(references);
    referenceCards_->parentWidget()->setVisible(references);
    referenceCards_->setCount(grid.referenceCardPhotographCount);
    referenceCards_->setActive(window.step() == Step::sort && query.referenceCards && !window.galleryOpen());
}

// Each row is kept by its key and set in place when what it shows changes, so a rename or a new
// member count leaves the other rows, an open context menu, a pressed row and the scroll position
// as they are; the rows repaint for the highlight and the counts they read when drawn.
void Sidebar::showCollections() {
    const auto& grid = model_.part<SortModel>().grid();
    const auto& window = model_.part<WindowState>();
    // The opposite of the gallery test in showLibrary(), so the caption and the library rows are
    // not highlighted at the same time.
    collectionsCaption_->setHighlighted(window.step() == Step::sort && window.galleryOpen());
    Tooltip::attach(newCollection_,
                    !grid.selection.empty()
                        ? QStringLiteral("New collection from the selection · or drop objects here")
                        : QStringLiteral("New collection · drop objects here to make one of them"),
                    env_.isSnapshot);
    // The inset box around folderBox_ is revealed, so the side margins and the hint go with the
    // rows.
    reveal(folderBox_->parentWidget(), !collectionsFold_->folded());
    noCollections_->setVisible(grid.folders.empty());
    const std::set<qint64>& collapsedFolders = model_.part<SidebarModel>().sidebar().collapsedFolders;
    std::vector<FolderRowValues> folders;
    // The fold state is part of the values, not just the folder, so folding a collection counts as
    // a change to its row and the row is set again.
    for (const TreeRow& row : folderTree(model_))
        folders.push_back({row, collapsedFolders.count(row.folder.id) > 0});
    folderRows_ = folderList_->showValues<FolderTreeRow>(
        folders, [](const FolderRowValues& values) { return QString::number(values.row.folder.id); },
        [this](const FolderRowValues& values) {
            return new FolderTreeRow(model_, values.row, env_, folderBox_);
        });
    repaintRows(folderBox_);
}

void Sidebar::showPlaces() {
    const PlacesModel& placesModel = model_.part<PlacesModel>();
    reveal(placeBox_->parentWidget(), !placesFold_->folded());
    // The test is on all places, while the rows come from the visible ones. Places folded away
    // under a parent therefore do not bring up the hint for an empty store.
    noPlaces_->setVisible(placesModel.places().empty());
    std::vector<PlaceRowValues> places;
    for (const Place& place : placesModel.visiblePlaces())
        places.push_back({place, placesModel.placeHasChildren(place.id),
                          placesModel.collapsedPlaces().count(place.id) > 0});
    placeRows_ = placeList_->showValues<PlaceRow>(
        places, [](const PlaceRowValues& values) { return QString::number(values.place.id); },
        [this](const PlaceRowValues& values) { return new PlaceRow(model_, values, env_, placeBox_); });
    repaintRows(placeBox_);
}

void Sidebar::showCanvases() {
    const CanvasState& canvases = model_.part<CanvasModel>().state();
    // The caption stands for the overview of all canvases, so it goes dark as soon as a single
    // canvas is open.
    canvasesCaption_->setHighlighted(model_.part<WindowState>().step() == Step::canvases &&
                                     !canvases.openCanvasID);
    // The text depends on the selection, so it is attached again at each update instead of once in
    // the constructor.
    Tooltip::attach(newCanvas_,
                    !model_.part<SortModel>().grid().selection.empty()
                        ? QStringLiteral("New canvas with the selection on it · or drop objects here")
                        : QStringLiteral("New canvas · drop objects here to lay them out on one"),
                    env_.isSnapshot);
    reveal(canvasBox_->parentWidget(), !canvasesFold_->folded());
    canvasHint_->setVisible(canvases.cards.empty());
    canvasRows_ = canvasList_->showValues<CanvasSidebarRow>(
        canvases.cards, [](const CanvasCard& card) { return QString::number(card.id); },
        [this](const CanvasCard& card) { return new CanvasSidebarRow(model_, card, env_, canvasBox_); });
    repaintRows(canvasBox_);
}

// Highlight and counts are not part of the compared values, so a row can need drawing although its
// values are equal. Looking at direct children finds the rows but not the buttons inside them, and
// the hint is passed over because it is a label. update() merely asks for a paint, so repeated
// calls before the next one are merged by Qt.
void Sidebar::repaintRows(QWidget* box) {
    for (QAbstractButton* row : box->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        row->update();
}

void Sidebar::dropOnNewCanvas(const QString& text) {
    // The ids stay in the order in which draggedObjects() gives them and travel inside the prompt,
    // so the selection is left as it was. A text that yields no ids opens no prompt.
    const std::vector<qint64> ids = draggedObjects(text);
    if (!ids.empty())
        model_.part<WindowState>().setNamePrompt(NamePrompts::NewCanvas{ids});
}

void Sidebar::dropOnNewCollection(const QString& text) {
    const auto ids = draggedObjects(text);
    if (ids.empty())
        return;
    // The collection prompt carries no ids, so the dropped objects must become the selection
    // before it opens. This replaces whatever was selected. The set drops duplicates and sorts by
    // id: 7, 3, 7 becomes 3, 7.
    model_.part<SortModel>().setSelection(std::set<qint64>(ids.begin(), ids.end()));
    model_.part<WindowState>().setNamePrompt(NamePrompts::NewCollection{});
}

void Sidebar::paintEvent(QPaintEvent*) {
    // This is the background for the lists as well, which is why the scroll area's viewport and
    // content do not fill their own.
    QPainter(this).fillRect(rect(), env_.colors().plate);
}

} // namespace tessarin
