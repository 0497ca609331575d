/*
 * Draws a place's row in the sidebar tree and connects it to the places model: a click opens the
 * place, the chevron folds it, a drop is handed to the model, and a drag carries the place itself
 * away. set() fills the row and may be called again at any time, since the handlers look up the
 * place's id when they run. The object count is not among the row's values; painting and the menu
 * read it from the model.
 */
#include "TessarinUI/Sidebar/PlaceRow.h"

#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Menus/LabelPrinting.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sidebar/ContactSheetView.h"
#include "TessarinUI/Sidebar/InventoryExport.h"
#include "TessarinUI/Sidebar/SidebarRowDrawing.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tessarin {

// set() comes last because it works on the chevron made here. Keyboard focus is refused, so
// clicking a row does not take it from the widget that has it.
PlaceRow::PlaceRow(AppModel& model, const PlaceRowValues& values, const ViewEnv& env, QWidget* parent)
    : QAbstractButton(parent), model_(model), env_(env) {
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    chevron_ = new SymbolButton(QStringLiteral("chevron.down"), 8, {14, 18}, env.colors(), this);
    connect(chevron_, &QAbstractButton::clicked, this,
            [this] { model_.part<PlacesModel>().togglePlaceCollapsed(values_.place.id); });
    connect(this, &QAbstractButton::clicked, this, [this] { openPlace(model_, values_.place.id); });
    TextDrop::accept(
        this, env.isSnapshot,
        [this](bool on) {
            dropTarget_ = on;
            update();
        },
        [this](const QString& text) { model_.part<PlacesModel>().dropOnPlace(text, values_.place.id); });
    set(values);
}

void PlaceRow::set(const PlaceRowValues& values) {
    values_ = values;
    const Place& place = values.place;
    setObjectName(QStringLiteral("place-%1").arg(place.id));
    setText(place.name);
    chevron_->setSymbol(values.collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"));
    chevron_->move(leadingPadding(), 5);
    // A place without places inside keeps the chevron's room, so the names line up.
    chevron_->setEnabled(values.hasChildren);
    chevron_->setVisible(values.hasChildren);
    // Attached here and not in the constructor, because the text holds the place's number and
    // path, which differ from one set of values to the next.
    Tooltip::attach(this, tooltipText(place), env_.isSnapshot);
    update();
}

void PlaceRow::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

// Until the left button is held and the mouse has gone the system's drag distance, moves are left
// to the button. Snapshot rows never start a drag.
void PlaceRow::mouseMoveEvent(QMouseEvent* event) {
    if (env_.isSnapshot || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    // Lifts the pressed state by hand, since the drag takes over the mouse from here on.
    setDown(false);
    auto* drag = new QDrag(this);
    // The place travels as text, the prefix followed by its id. A row it is dropped on passes that
    // text unread to dropOnPlace.
    drag->setMimeData(TextDrop::payload(PlacesModel::placeDragPrefix + QString::number(values_.place.id)));
    drag->setPixmap(grab());
    // Returns only when the drag has ended. Qt disposes of the QDrag and its mime data itself, so
    // nothing is deleted here.
    drag->exec(Qt::MoveAction);
}

QString PlaceRow::tooltipText(const Place& place) {
    return "No. " + place.numberLabel() + " · " + place.pathText() +
           QStringLiteral(" · drop objects here to move them here");
}

// Three things must hold: the sort step is showing, its grid is filtered to this place, and the
// gallery does not cover it.
bool PlaceRow::isActive() const {
    return model_.part<WindowState>().step() == Step::sort &&
           model_.part<SortModel>().grid().query.placeID == values_.place.id &&
           !model_.part<WindowState>().galleryOpen();
}

QSize PlaceRow::sizeHint() const {
    return {200, 28};
}

void PlaceRow::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = isActive();
    paintTreeRowGround(painter, rect(), theme, active, dropTarget_, underMouse());
    const auto& counts = model_.part<PlacesModel>().placeCounts();
    const auto found = counts.find(values_.place.id);
    // A place without an entry in the counts is shown with 0. The lookup uses find, which adds
    // nothing to the map.
    const QString count = QString::number(found == counts.end() ? 0 : found->second);
    paintNameAndCount(painter, *this, leadingPadding() + 14 + 2, text(), count, active, theme);
}

// Built anew for each opening, so which entries appear and whether Remove is enabled follow the
// model at that moment. The actions capture copies of the id and name and not the row.
QMenu* PlaceRow::makeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    const qint64 id = values_.place.id;
    const QString name = values_.place.name;
    AppModel& model = model_;
    menu->addAction(QStringLiteral("New Place Inside…"), [&model, id, name] {
        model.part<WindowState>().setNamePrompt(NamePrompts::NewPlace{id, name});
    });
    menu->addAction(QStringLiteral("Rename…"), [&model, id, name] {
        model.part<WindowState>().setNamePrompt(NamePrompts::RenamePlace{id, name});
    });
    menu->addSeparator();
    // The last argument chooses the scope: false prints for this place alone, true for everything
    // inside it.
    menu->addAction(QStringLiteral("Print Label…"),
                    [&model, id] { LabelPrinting::printLabels(model, id, false); });
    const PlacesModel& places = model.part<PlacesModel>();
    // The two entries for what is inside are left out when there is nothing to print: the first
    // needs places inside, the second an entry in the object counts.
    if (places.placeHasChildren(id))
        menu->addAction(QStringLiteral("Print Labels for Everything Inside…"),
                        [&model, id] { LabelPrinting::printLabels(model, id, true); });
    if (places.placeCounts().contains(id))
        menu->addAction(QStringLiteral("Print Labels for the Objects Inside…"),
                        [&model, id] { LabelPrinting::printObjectLabelsInPlace(model, id); });
    menu->addSeparator();
    QWidget* window = this->window();
    menu->addAction(QStringLiteral("Export Inventory as CSV…"),
                    [&model, id, name, window] { InventoryExport::exportPlace(model, id, name, window); });
    menu->addAction(QStringLiteral("Export Contact Sheet…"),
                    [&model, id, name] { presentContactSheetForPlace(model, id, name); });
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("Remove"),
                                      [&model, id] { model.part<PlacesModel>().removePlace(id); });
    // Remove stays in the menu but is greyed out unless the place has neither places inside nor an
    // entry in the counts. With one nested place and no objects it is already disabled.
    remove->setEnabled(!places.placeHasChildren(id) && !places.placeCounts().contains(id));
    giveMnemonics(menu);
    return menu;
}

void PlaceRow::contextMenuEvent(QContextMenuEvent* event) {
    popUpRowMenu(makeMenu(this), event->globalPos());
}

} // namespace tessarin
