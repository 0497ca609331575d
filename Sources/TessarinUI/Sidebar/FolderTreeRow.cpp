/*
 * Draws the sidebar's collection rows and canvas rows and turns clicks, drags, drops and the
 * context menu into calls on the app model's parts. A row keeps only a copy of what it shows, and
 * set() replaces that copy in place. The handlers connected in the constructors read the id from
 * the copy when they run, so a reused row acts on the item it shows now. Whether a row is
 * highlighted is not stored but asked of the model at each paint. Hovering drags set dropTarget_,
 * which the painting reads as well.
 */
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Model/Places/MapState.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Menus/CanvasLabelMenu.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sidebar/ContactSheetView.h"
#include "TessarinUI/Sidebar/InventoryExport.h"
#include "TessarinUI/Sidebar/SidebarRowDrawing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tessarin {

namespace {

const QString folderHelp =
    QStringLiteral("Drag onto another collection to nest it · drop objects here to add them");
const QString canvasHelp = QStringLiteral("Open this canvas · drop objects here to add them");

} // namespace

// The call to set() has to stay after the chevron is created, because set() changes its symbol,
// place and visibility. The folded state is looked up in the sidebar's set of collapsed ids, so a
// row that is built anew comes up folded as it was before.
FolderTreeRow::FolderTreeRow(AppModel& model, const TreeRow& row, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), model_(model), env_(env) {
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes Qt repaint the row when the mouse enters or leaves it. Without it the ground that
    // paintEvent draws from underMouse() would not follow the mouse.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // The chevron is a child widget with its own clicked signal, so pressing it folds the
    // collection without opening it.
    chevron_ = new SymbolButton(QStringLiteral("chevron.down"), 8, {14, 18}, env.colors(), this);
    connect(chevron_, &QAbstractButton::clicked, this,
            [this] { model_.part<SidebarModel>().toggleCollapsed(values_.row.folder.id); });
    connect(this, &QAbstractButton::clicked, this, [this] { openFolder(model_, values_.row.folder.id); });
    Tooltip::attach(this, folderHelp, env.isSnapshot);
    // The first callback hears whether a drag is over the row and repaints it, the second takes
    // the dropped text and passes it on unread with this collection's id.
    TextDrop::accept(
        this, env.isSnapshot,
        [this](bool on) {
            dropTarget_ = on;
            update();
        },
        [this](const QString& text) { dropOnFolder(model_, text, values_.row.folder.id); });
    set({row, model.part<SidebarModel>().sidebar().collapsedFolders.count(row.folder.id) > 0});
}

// Does not compare with the old values, so each call schedules a repaint. The object name carries
// the id and changes along when the row is given another collection.
void FolderTreeRow::set(const FolderRowValues& values) {
    values_ = values;
    const TreeRow& row = values.row;
    setObjectName(QStringLiteral("folder-%1").arg(row.folder.id));
    setText(row.folder.name);
    chevron_->setSymbol(values.collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"));
    // The indent depends on the depth, so the chevron is moved with each new set of values. At
    // depth 2 it sits at x = 2 * 14 + 4 = 32, and y = 5 centres its 18 pixels in the row's 28.
    chevron_->move(leadingPadding(), 5);
    chevron_->setEnabled(row.hasChildren);
    chevron_->setVisible(row.hasChildren);
    update();
}

// The gallery counts as leaving the collection: while it is open no collection row is highlighted,
// even if the grid's query still names this one.
bool FolderTreeRow::isActive() const {
    return model_.part<WindowState>().step() == Step::sort &&
           model_.part<SortModel>().grid().query.folderID == values_.row.folder.id &&
           !model_.part<WindowState>().galleryOpen();
}

QSize FolderTreeRow::sizeHint() const {
    return {200, 28};
}

void FolderTreeRow::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = isActive();
    paintTreeRowGround(painter, rect(), theme, active, dropTarget_, underMouse());
    const QString count = QString::number(values_.row.folder.objectCount);
    // The name starts after the indent, the chevron's 14 pixels and a gap of 2, at x = 48 for
    // depth 2. The chevron's width is counted even when it is hidden, so names of the same depth
    // line up.
    paintNameAndCount(painter, *this, leadingPadding() + 14 + 2, text(), count, active, theme);
}

// The actions hold their own copies of the id and name, taken when the menu is built, so a later
// set() on the row does not redirect an open menu to another collection.
QMenu* FolderTreeRow::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const qint64 id = values_.row.folder.id;
    const QString name = values_.row.folder.name;
    AppModel& model = model_;
    menu->addAction(QString::fromUtf8("Edit Metadata…"), [&model, id, name] {
        model.part<WindowState>().setMetaFolder(FolderRef{id, name});
    });
    menu->addAction(QStringLiteral("Show on Map"), [&model, id, name] {
        model.part<MapState>().openMap(MapState::Folder{id, name});
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Rename…"), [&model, id, name] {
        model.part<WindowState>().setNamePrompt(NamePrompts::RenameCollection{id, name});
    });
    menu->addAction(QStringLiteral("New Sub-collection…"), [&model, id, name] {
        model.part<WindowState>().setNamePrompt(NamePrompts::NewSubCollection{id, name});
    });
    menu->addSeparator();
    // Looked up now so that the export action holds the window itself and need not ask the row for
    // it later.
    QWidget* window = this->window();
    menu->addAction(QString::fromUtf8("Import into “") + name + QString::fromUtf8("”…"),
                    [&model, id] { model.part<ImportModel>().pickAndImport(id); });
    menu->addAction(QString::fromUtf8("Organize on Disk…"),
                    [&model, id] { model.part<ImportModel>().organizeOnDisk(id); });
    menu->addAction(QStringLiteral("Export Inventory as CSV…"),
                    [&model, id, name, window] { InventoryExport::exportFolder(model, id, name, window); });
    menu->addAction(QStringLiteral("Export Contact Sheet…"),
                    [&model, id, name] { presentContactSheetForFolder(model, id, name); });
    menu->addSeparator();
    // Unlike the other actions this one captures the row, which it hands to the confirmation.
    menu->addAction(QString::fromUtf8("Delete…"),
                    [this, id, name] { confirmDeleteCollection(model_, id, name, this); });
    // Comes last so that the menu already holds all its entries.
    giveMnemonics(menu);
    return menu;
}

void FolderTreeRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressAt_ = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

// Only a press that pressMoveEvent's counterpart recorded can become a drag. The distance is the
// sum of both axes: from (10, 10) to (14, 17) it is 4 + 7 = 11, enough for a drag distance of 10.
// Shorter moves go on to the button as usual.
void FolderTreeRow::mouseMoveEvent(QMouseEvent* event) {
    if (pressAt_ && (event->buttons() & Qt::LeftButton) && !env_.isSnapshot &&
        (event->position().toPoint() - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag begins, so further moves of the same press cannot start a second
        // one. The button is also released here, or it would stay drawn as pressed.
        pressAt_.reset();
        setDown(false);
        TextDrop::drag(this, folderDragText(values_.row.folder.id), Qt::MoveAction | Qt::CopyAction);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void FolderTreeRow::contextMenuEvent(QContextMenuEvent* event) {
    popUpRowMenu(makeMenu(this), event->globalPos());
}

CanvasSidebarRow::CanvasSidebarRow(AppModel& model, const CanvasCard& canvas, const ViewEnv& env,
                                   QWidget* parent)
    : QAbstractButton(parent), model_(model), env_(env) {
    // A row is opened by a click, as the collection rows are; it never holds the keys.
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    Tooltip::attach(this, canvasHelp, env.isSnapshot);
    connect(this, &QAbstractButton::clicked, this,
            [this] { model_.part<CanvasModel>().openCanvas(canvas_.id); });
    TextDrop::accept(
        this, env.isSnapshot,
        [this](bool on) {
            dropTarget_ = on;
            update();
        },
        [this](const QString& text) { drop(text); });
    set(canvas);
}

void CanvasSidebarRow::set(const CanvasCard& canvas) {
    canvas_ = canvas;
    setText(canvas.name);
    update();
}

// Uses the same openCanvas call as a click, with the objects added, so a drop also opens the
// canvas.
void CanvasSidebarRow::drop(const QString& text) {
    const std::vector<qint64> ids = draggedObjects(text);
    if (!ids.empty())
        model_.part<CanvasModel>().openCanvas(canvas_.id, ids);
}

void CanvasSidebarRow::contextMenuEvent(QContextMenuEvent* event) {
    popUpRowMenu(makeCanvasLabelMenu(model_, canvas_, this), event->globalPos());
}

QSize CanvasSidebarRow::sizeHint() const {
    return {200, 28};
}

void CanvasSidebarRow::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = model_.part<WindowState>().step() == Step::canvases &&
                        model_.part<CanvasModel>().state().openCanvasID == canvas_.id;
    paintTreeRowGround(painter, rect(), theme, active, dropTarget_, underMouse());
    painter.drawPixmap(
        QPointF(10, (height() - 10) / 2.0),
        Symbols::pixmap(QStringLiteral("square.on.square.dashed"), 10, theme.stone, devicePixelRatioF()));
    const QFont font = Fonts::system(13, active ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(active ? theme.ink : theme.muted);
    const QString count = QString::number(canvas_.count);
    // Measured after setFont, since the active row's heavier font makes the digits wider. The 8
    // added pixels are the gap between name and count.
    const int countWidth = painter.fontMetrics().horizontalAdvance(count) + 8;
    const QString shown =
        painter.fontMetrics().elidedText(text(), Qt::ElideMiddle, width() - 36 - countWidth);
    // The 36 is the 26 pixels left of the name plus a right margin of 10. In a row 200 wide with a
    // count 14 wide, countWidth is 22 and the name gets 142 pixels, ending at 168; the count fills
    // 176 to 190.
    painter.drawText(QRect(26, 0, width() - 36 - countWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     shown);
    painter.setPen(theme.stone);
    painter.drawText(QRect(26, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignRight, count);
}

} // namespace tessarin
