/*
 * Builds a context menu for one canvas out of the card as it is when the menu opens. The rows
 * capture the canvas id and call back into CanvasModel, while the note and rename rows hand a
 * prompt to WindowState and the delete row sets the canvas to be deleted. Nothing changes until a
 * row is chosen, and the models are captured by reference, so they must outlive the menu.
 */
#include "TessarinUI/Menus/CanvasLabelMenu.h"

#include "TessarinCatalog/Canvas/CanvasCard.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QMenu>

namespace tessarin {

QMenu* makeCanvasLabelMenu(AppModel& model, const CanvasCard& canvas, QWidget* parent) {
    auto* menu = new QMenu(parent);
    // Qt deletes the menu once it has closed, so a caller must not keep the pointer past that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CanvasModel& canvases = model.part<CanvasModel>();
    // The rows run after this function has returned, when the card reference may no longer hold,
    // so they capture copies of the id and the name.
    const qint64 id = canvas.id;
    const QString name = canvas.name;
    menu->addAction(QStringLiteral("Open"), [&canvases, id] { canvases.openCanvas(id); });
    // The count serves the title alone and is taken now; addSelection() is given just the canvas
    // id when the row is chosen.
    const size_t selected = model.part<SortModel>().grid().selection.size();
    if (selected > 0)
        menu->addAction(QStringLiteral("Add %1 Selected").arg(selected),
                        [&canvases, id] { canvases.addSelection(id); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select"), [&canvases, id] { canvases.setCanvasFlag(Flag::pick, id); });
    menu->addAction(QStringLiteral("Reject"), [&canvases, id] { canvases.setCanvasFlag(Flag::reject, id); });
    menu->addAction(QStringLiteral("Unflag"), [&canvases, id] { canvases.setCanvasFlag(std::nullopt, id); });
    menu->addSeparator();
    QMenu* rating = menu->addMenu(QStringLiteral("Rating"));
    // The star is repeated as often as the rating, so 3 gives a title of three stars. Zero has its
    // own row below.
    for (int stars = 1; stars <= 5; ++stars)
        rating->addAction(QString(stars, QChar(0x2605)),
                          [&canvases, id, stars] { canvases.setCanvasRating(stars, id); });
    rating->addAction(QStringLiteral("No Rating"), [&canvases, id] { canvases.setCanvasRating(0, id); });
    QMenu* colour = menu->addMenu(QStringLiteral("Colour"));
    const std::pair<ColorLabel, const char*> labels[] = {{ColorLabel::red, "Red"},
                                                         {ColorLabel::yellow, "Yellow"},
                                                         {ColorLabel::green, "Green"},
                                                         {ColorLabel::blue, "Blue"}};
    // A structured binding cannot be captured directly in C++17, hence the copy made in the
    // capture list.
    for (const auto& [label, title] : labels)
        colour->addAction(QString::fromLatin1(title),
                          [&canvases, id, label = label] { canvases.setCanvasColorLabel(label, id); });
    colour->addAction(QStringLiteral("No Colour"),
                      [&canvases, id] { canvases.setCanvasColorLabel(std::nullopt, id); });
    menu->addSeparator();
    const QString note = canvas.note.value_or(QString());
    menu->addAction(QStringLiteral("Add Note…"), [&model, id, note] {
        model.part<WindowState>().setNamePrompt(NamePrompts::CanvasNote{id, note});
    });
    if (canvas.note) {
        // The state shown in the title is also the one captured, so the row does what it says:
        // "Hide Note" passes false.
        const bool visible = canvas.noteVisible;
        menu->addAction(visible ? QStringLiteral("Hide Note") : QStringLiteral("Show Note"),
                        [&canvases, id, visible] { canvases.setCanvasNoteVisible(!visible, id); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Rename…"), [&model, id, name] {
        model.part<WindowState>().setNamePrompt(NamePrompts::RenameCanvas{id, name});
    });
    menu->addAction(QStringLiteral("Delete…"), [&canvases, id, name] {
        canvases.setToDelete(CanvasRef{id, name});
    });
    giveMnemonics(menu);
    return menu;
}

} // namespace tessarin
