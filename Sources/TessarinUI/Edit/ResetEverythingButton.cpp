/*
 * Keeps the reset question as state in CanvasModel instead of opening it straight from the click.
 * A click sets the ask, the model's change signal raises the message box, and Reset calls
 * MeasureModel for the object the button was made for. When the box finishes, the ask is cleared,
 * which lets a later click raise it again.
 */
#include "TessarinUI/Edit/ResetEverythingButton.h"

#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"

#include <QMessageBox>
#include <QPointer>

namespace tessarin {

namespace {

// Asked without a nested event loop, so a rebuild of the panel meanwhile cannot pull the button away
// under it.
QMessageBox* askToReset(AppModel& model, qint64 objectId, QWidget* window) {
    // The box belongs to the window, not to the button, so it can outlast the panel that asked.
    // Closing it deletes it.
    auto* ask = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Reset everything?"),
        QStringLiteral(
            "The scale and board, the object's box, the crop, the white balance, how the "
            "photograph is shown, dust, rotation and mask corrections go back to how the "
            "photograph came in. Measurements, notes and the record stay. Ctrl+Z takes it all back "
            "in one step."),
        QMessageBox::Cancel, window);
    ask->setObjectName(QStringLiteral("resetEverythingAsk"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setWindowModality(Qt::WindowModal);
    QAbstractButton* reset = ask->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    // The box may still be open when the model goes, so both handlers check this guarded pointer
    // before they use the model.
    QPointer<AppModel> alive(&model);
    QObject::connect(ask, &QMessageBox::buttonClicked, ask,
                     [alive, reset, objectId](QAbstractButton* clicked) {
                         if (alive && clicked == reset)
                             alive->part<MeasureModel>().resetEverything(objectId);
                     });
    // finished comes for Reset, Cancel and Escape alike, so the ask is cleared however the box
    // ends.
    QObject::connect(ask, &QMessageBox::finished, ask, [alive] {
        if (alive)
            alive->part<CanvasModel>().setResetEverythingAsk(false);
    });
    ask->open();
    return ask;
}

} // namespace

QWidget* resetEverythingButton(AppModel& model, qint64 objectId, const ViewEnv& env) {
    auto* button = new SheetButton(QStringLiteral("Reset everything"), false, env.colors());
    button->setObjectName(QStringLiteral("resetEverything"));
    Tooltip::attach(
        button,
        QStringLiteral("Back to how the photograph came in: no scale, no crop, shown as developed, "
                       "not turned. Measurements, notes and the record stay. Ctrl+Z takes it all back."),
        env.isSnapshot);
    MeasureModel& measure = model.part<MeasureModel>();
    button->setEnabled(!measure.measure().autoEverythingRunning);
    // The button is the connection's context, so the lambda is disconnected when the button is
    // destroyed.
    QObject::connect(&measure, &MeasureModel::changed, button, [button, &measure](MeasureModel::Field field) {
        if (field == MeasureModel::Field::autoEverythingRunning)
            button->setEnabled(!measure.measure().autoEverythingRunning);
    });
    CanvasModel& canvas = model.part<CanvasModel>();
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [&canvas] { canvas.setResetEverythingAsk(true); });
    // The question stands while the model asks it; either answer closes it and clears the ask.
    QPointer<QMessageBox> shown;
    // The lambda is mutable because it keeps its own copy of shown between signals. While a box is
    // open, further changes are ignored; once the box is deleted the pointer turns null by itself.
    // The flag is tested as well as the field, since clearing the ask must not open a box.
    QObject::connect(&canvas, &CanvasModel::changed, button,
                     [button, &model, &canvas, objectId, shown](CanvasModel::Field field) mutable {
                         if (field != CanvasModel::Field::autoEverything ||
                             !canvas.state().resetEverythingAsk || shown)
                             return;
                         shown = askToReset(model, objectId, button->window());
                     });
    return button;
}

} // namespace tessarin
