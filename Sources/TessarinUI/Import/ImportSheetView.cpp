/*
 * Lets the user choose where imported files go, through a column of self-painted rows and a footer
 * of buttons. State lives in ImportModel and SortModel: a click or drop on a row goes to
 * ImportModel, and refresh reads both models back into the widgets, so the rows keep no choice of
 * their own. The sheet has three states, which decide notes, row looks and buttons: files waiting,
 * files being dragged with none waiting, and neither. The place method turns the model's state
 * into a row's look, which DestinationRow measures and paints.
 */
#include "TessarinUI/Import/ImportSheetView.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinUI/Kit/FileDrop.h"
#include "TessarinUI/Kit/FocusRing.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// With the padding on both sides, rows and texts have 440 - 2 * 20 = 400 px.
constexpr int importSheetWidth = 440;
constexpr int importSheetPadding = 20;
constexpr int rowSideInset = 12;
// The ring, and a gap of a pixel between it and the row's own edge.
constexpr double focusRingInset = focusRingWidth + 1;

// Shared by sizeHint and paintEvent, as is the padding below: the measured height fits the drawn
// text only while both use the same values.
QFont rowNameFont(bool main) {
    return Fonts::system(main ? 14 : 13, main ? QFont::DemiBold : QFont::Normal);
}

int rowVerticalPadding(bool main) {
    return main ? 16 : 8;
}

} // namespace

// The model is captured by pointer in the click and drop handlers, so it must outlive the row.
DestinationRow::DestinationRow(const Place& place, AppModel& model, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), env_(env) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    set(place);
    AppModel* app = &model;
    // The row's place is read when it is used: a row set to another place takes its clicks and drops.
    connect(this, &QAbstractButton::clicked, this, [this, app] {
        // With files waiting, a click just moves the choice and the import starts later from
        // importNow. With none waiting, the click goes straight to pickAndImport with the row's
        // folder.
        auto& imports = app->part<ImportModel>();
        const auto& now = imports.importSheet();
        if (now && !now->pending.isEmpty())
            imports.setDestination(place_.folder);
        else
            imports.pickAndImport(place_.folder);
    });
    new FileDrop(
        this, [app](bool entered) { app->part<ImportModel>().dragTargeted(entered); },
        [this, app](const QList<QUrl>& urls) { app->part<ImportModel>().drop(urls, place_.folder); });
}

void DestinationRow::set(const Place& place) {
    // The height in sizeHint depends on the main flag and on whether there is a note, not on the
    // wording. So a new name needs a repaint but no new layout. The comparison has to come before
    // place_ is overwritten.
    const bool resized =
        place.look.main != place_.look.main || place.look.note.has_value() != place_.look.note.has_value();
    place_ = place;
    setText(place_.look.name);
    setAccessibleName(place_.look.name);
    if (resized)
        updateGeometry();
    update();
}

// The vertical size policy is fixed, so this is the row's exact height. If the name measures 17 px
// and the note 14, a main row with a note is 17 + 2 * 16 + 3 + 14 = 66 px high.
QSize DestinationRow::sizeHint() const {
    int height =
        QFontMetrics(rowNameFont(place_.look.main)).height() + 2 * rowVerticalPadding(place_.look.main);
    if (place_.look.note)
        height += 3 + QFontMetrics(Fonts::system(11)).height();
    return {importSheetWidth - 2 * importSheetPadding, height};
}

void DestinationRow::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The row that has the keys shows the ring round its edge and its own look inside the ring.
    const bool keys = hasFocus();
    const double inset = keys ? focusRingInset : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The selected look wins over the drop zone, and the plain outline is what remains. Each
    // outline is pulled in by half its pen width, 1 px for the 2 px pen and 0.5 for the 1 px pen,
    // so the stroke stays inside the box and is not cut at the edge.
    if (place_.look.selected) {
        QColor fill = Theme::selection;
        fill.setAlphaF(0.10);
        painter.setBrush(fill);
        painter.setPen(QPen(Theme::selection, 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    } else if (place_.look.dropZone) {
        QColor edge = theme.accent;
        edge.setAlphaF(0.5);
        QPen pen(edge, 1);
        // Dash lengths count in pen widths, so with the 1 px pen these are 4 px on and 3 px off.
        pen.setDashPattern({4, 3});
        painter.setBrush(theme.accentSoft);
        painter.setPen(pen);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.line, 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    // The hover tint lies over the fill already drawn and under the text drawn below.
    if (underMouse() && !place_.look.selected) {
        QColor hover = theme.ink;
        hover.setAlphaF(0.04);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }

    // Text is placed from the row's own edges and not from the inset box, so it does not move when
    // the focus ring appears.
    const int top = rowVerticalPadding(place_.look.main);
    const QFont nameFont = rowNameFont(place_.look.main);
    const QFontMetrics nameMetrics(nameFont);
    // A selected row gives up 24 px for the check mark: 12 for the mark and 12 for a gap. At 400
    // px wide the text ends at 364 and the mark starts at 376.
    const int textWidth = width() - 2 * rowSideInset - (place_.look.selected ? 24 : 0);
    painter.setFont(nameFont);
    painter.setPen(theme.ink);
    painter.drawText(QRect(rowSideInset, top, textWidth, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(place_.look.name, Qt::ElideRight, textWidth));
    if (place_.look.note) {
        const QFont noteFont = Fonts::system(11);
        painter.setFont(noteFont);
        painter.setPen(theme.muted);
        painter.drawText(
            QRect(rowSideInset, top + nameMetrics.height() + 3, textWidth, QFontMetrics(noteFont).height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(noteFont).elidedText(*place_.look.note, Qt::ElideRight, textWidth));
    }
    // The outer radius is the box's corner radius of 4 plus the inset, which keeps the ring's
    // curve parallel to the box inside it.
    if (keys)
        paintFocusRing(painter, QRectF(rect()), 4 + focusRingInset, theme);
    if (place_.look.selected) {
        // Asking for the pixmap at the screen's pixel ratio keeps the mark sharp on dense
        // displays.
        const QPixmap check =
            Symbols::pixmap(QStringLiteral("checkmark"), 12, Theme::selection, devicePixelRatioF());
        painter.drawPixmap(width() - rowSideInset - 12, (height() - 12) / 2, check);
    }
}

// Three files starting with a.jpg give "3 files — a.jpg and 2 more". An empty list gives an empty
// string.
QString ImportSheetView::fileLineText(const QStringList& files) {
    if (files.isEmpty())
        return {};
    const QString first = QFileInfo(files.front()).fileName();
    if (files.size() == 1)
        return first;
    return QString::number(files.size()) + QString::fromUtf8(" files — ") + first + " and " +
           QString::number(files.size() - 1) + " more";
}

ImportSheetView::ImportSheetView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("importSheet"));
    setFixedWidth(importSheetWidth);
    const Theme& theme = env.colors();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(importSheetPadding, importSheetPadding, importSheetPadding, importSheetPadding);
    stack->setSpacing(12);
    stack->addWidget(coloredLabel(QStringLiteral("Where should the photos land?"),
                                  Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, this));
    fileLine_ = coloredLabel(QString(), Fonts::system(12), theme, &Theme::muted, this);
    stack->addWidget(fileLine_);
    // Starts with an empty place; the refresh at the end of the constructor gives it its real one.
    mainRow_ = new DestinationRow({}, model_, env_, this);
    stack->addWidget(mainRow_);

    othersHeading_ = coloredLabel(QStringLiteral("OR A COLLECTION"), Fonts::system(10, QFont::DemiBold),
                                  theme, &Theme::stone, this);
    QFont font = othersHeading_->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    othersHeading_->setFont(font);
    othersHeading_->setContentsMargins(0, 0, 0, 8);
    othersHeading_->setAccessibleName(QStringLiteral("Or a collection"));
    stack->addWidget(othersHeading_);
    others_ = new QWidget(this);
    auto* list = new QVBoxLayout(others_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(4);
    otherRows_ = std::make_unique<KeyedRows>(list);
    stack->addWidget(others_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    // The hint wraps beside the buttons rather than being cut where the card is narrow.
    hint_ = coloredLabel(QString(), Fonts::system(11), theme, &Theme::stone, this);
    hint_->setObjectName(QStringLiteral("importHint"));
    hint_->setWordWrap(true);
    footer->addWidget(hint_, 1, Qt::AlignVCenter);
    AppModel* app = &model_;
    const auto closeSheet = [app] { app->part<ImportModel>().setImportSheet(std::nullopt); };
    // The order of these calls is the order in buttons_, and so both the footer's order from left
    // to right and the Tab order in keyStops.
    cancel_ = addButton(QStringLiteral("Cancel"), false, closeSheet);
    import_ = addButton(QStringLiteral("Import"), true, [this] { importNow(); });
    watch_ = addButton(QString::fromUtf8("Watch a Folder…"), false, [app] {
        app->part<ImportModel>().setImportSheet(std::nullopt);
        app->part<WindowState>().setWatchSettingsOpen(true);
    });
    close_ = addButton(QStringLiteral("Close"), false, closeSheet);
    for (SheetButton* each : buttons_)
        footer->addWidget(each);
    stack->addLayout(footer);
    // Has to come last, as it writes to widgets made throughout the constructor.
    refresh();
}

// Defined here because the header only declares KeyedRows, and destroying the unique_ptr needs the
// complete type.
ImportSheetView::~ImportSheetView() = default;

// Makes, connects and records the button but leaves placing it in the footer to the constructor.
SheetButton* ImportSheetView::addButton(const QString& title, bool prominent, std::function<void()> press) {
    auto* button = new SheetButton(title, prominent, env_.colors(), this);
    // Tab reaches the footer's buttons; a click leaves the keys where they are.
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, std::move(press));
    buttons_.append(button);
    return button;
}

DestinationRow::Place ImportSheetView::place(const QString& name, const std::optional<QString>& note,
                                             std::optional<qint64> folder, bool main) const {
    const auto& sheet = model_.part<ImportModel>().importSheet();
    // Files can wait only in an open sheet, so this flag also guards the access to the sheet's
    // destination below.
    const bool waiting = sheet && !sheet->pending.isEmpty();
    DestinationRow::Place place;
    place.folder = folder;
    place.look.name = name;
    // An empty note becomes none, otherwise sizeHint would reserve a blank line for it.
    place.look.note = note && !note->isEmpty() ? note : std::nullopt;
    place.look.main = main;
    // Both sides are optional and two empty ones compare equal, so the row without a folder is the
    // chosen one when the destination is none.
    place.look.selected = waiting && sheet->destination == folder;
    place.look.dropZone = main && !waiting && !place.look.selected;
    return place;
}

// A closed sheet is read as a default ImportSheet, so the widgets can be set without a special
// case.
void ImportSheetView::refresh() {
    const auto& imports = model_.part<ImportModel>();
    const ImportSheet sheet = imports.importSheet().value_or(ImportSheet{});
    const bool waiting = !sheet.pending.isEmpty();
    const auto& sort = model_.part<SortModel>();
    const std::optional<qint64> open = sort.grid().query.folderID;

    const QString line = fileLineText(sheet.pending);
    fileLine_->setText(fileLine_->fontMetrics().elidedText(line, Qt::ElideMiddle,
                                                           importSheetWidth - 2 * importSheetPadding));
    fileLine_->setVisible(waiting);

    // While files wait or are dragged, the main note tells where they would land; otherwise it
    // invites a drop or a click.
    const bool noteForFiles = waiting || sheet.dragging;
    const QString mainName = open ? sort.folderName() : QStringLiteral("All objects");
    QString mainNote;
    if (!noteForFiles)
        mainNote = QStringLiteral("Drop files here, or click to choose them");
    else
        mainNote = open ? QStringLiteral("The collection you have open")
                        : QString::fromUtf8("Straight into Sort — no collection");
    mainRow_->set(place(mainName, mainNote, open, true));

    // With collections 3, 5 and 8 and 5 open, the main row is 5 and the others are "All objects",
    // 3 and 8. With none open, "All objects" is the main row and all three collections follow,
    // since an empty optional differs from every id.
    std::vector<DestinationRow::Place> others;
    if (open)
        others.push_back(place(QStringLiteral("All objects"), std::nullopt, std::nullopt, false));
    for (const FolderSummary& folder : sort.grid().folders)
        if (folder.id != open)
            others.push_back(place(folder.name, std::nullopt, folder.id, false));
    // A folder's key is a number, so it cannot clash with the word used for the place without a
    // folder.
    const auto key = [](const DestinationRow::Place& place) {
        return place.folder ? QString::number(*place.folder) : QStringLiteral("all");
    };
    const std::vector<DestinationRow*> shown =
        otherRows_->showValues<DestinationRow>(others, key, [this](const DestinationRow::Place& place) {
            return new DestinationRow(place, model_, env_, others_);
        });
    othersHeading_->setVisible(!others.empty());
    others_->setVisible(!others.empty());
    // Rebuilt on each refresh in display order, main row first; keyStops relies on that order.
    rows_ = {mainRow_};
    for (DestinationRow* row : shown)
        rows_.append(row);

    hint_->setText(waiting ? QStringLiteral("Click where they should go, then Import.")
                           : QStringLiteral("Folders are opened and their images imported."));
    // Waiting files bring Cancel and Import, an idle sheet brings Watch and Close, and a drag with
    // nothing waiting leaves the footer without buttons.
    cancel_->setVisible(waiting);
    import_->setVisible(waiting);
    watch_->setVisible(!waiting && !sheet.dragging);
    close_->setVisible(!waiting && !sheet.dragging);
}

// Visibility is asked relative to the sheet, so the answer holds even while the sheet itself is
// not on screen.
QLabel* ImportSheetView::fileLine() const {
    return fileLine_->isVisibleTo(this) ? fileLine_ : nullptr;
}

QList<QAbstractButton*> ImportSheetView::keyStops() const {
    QList<QAbstractButton*> stops(rows_.begin(), rows_.end());
    for (SheetButton* each : buttons_)
        if (each->isVisibleTo(this))
            stops.append(each);
    return stops;
}

// Titles are matched exactly, and a button hidden in the present state counts as absent.
SheetButton* ImportSheetView::button(const QString& title) const {
    for (SheetButton* each : buttons_)
        if (each->text() == title && each->isVisibleTo(this))
            return each;
    return nullptr;
}

// Return and the Import button share this path. It returns false and does nothing without a sheet
// or waiting files; true means the import was handed over, not that it succeeded.
bool ImportSheetView::importNow() {
    auto& imports = model_.part<ImportModel>();
    const auto& sheet = imports.importSheet();
    if (!sheet || sheet->pending.isEmpty())
        return false;
    // The import closes the sheet first: what it needs is copied out before.
    const QStringList files = sheet->pending;
    const std::optional<qint64> into = sheet->destination;
    imports.importURLs(files, into);
    return true;
}

} // namespace tessarin
