#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Measure/BoardReading.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

namespace tessarin {

namespace {

// How the notice of a stored board reading begins.
const QString boardReadingPrefix = QStringLiteral("Metric via ");

} // namespace

void MeasureModel::detectBoard(qint64 objectId) {
    if (state_.boardBusy)
        return;
    set(Field::boardBusy, state_.boardBusy, true);
    set(Field::boardRefusal, state_.boardRefusal, std::optional<QStringList>());
    // The last board's reading, still on the notice line, would be taken for this one's.
    NoticeModel& notices = model_.part<NoticeModel>();
    if (notices.notice() && notices.notice()->startsWith(boardReadingPrefix))
        notices.setNotice(std::nullopt);
    const std::optional<SheetModel> size = state_.boardSize;
    // Taken before the reading starts, so it holds the scale as it was.
    std::optional<ScaleState> before;
    try {
        before = scaleState(model_.library().catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The scale could not be kept for undo:" << error.what();
    }
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this,
        [library, objectId, size, closed = model_.closed()] {
            try {
                bool noted = true;
                // A stop once the model has closed is a failure nobody hears of.
                SheetCalibration::Outcome outcome =
                    tessarin::detectBoard(*library, objectId, size, &noted, closed);
                return BoardReading{std::move(outcome), noted};
            } catch (const std::exception& error) {
                return BoardReading{QString::fromUtf8(error.what())};
            }
        },
        [this, objectId, before](BoardReading reading) { boardRead(objectId, before, reading); });
}

void MeasureModel::boardRead(qint64 objectId, const std::optional<ScaleState>& before,
                             const BoardReading& reading) {
    set(Field::boardBusy, state_.boardBusy, false);
    const bool open = model_.part<SortModel>().grid().openObject == objectId;
    bool stored = false;
    if (const auto* error = std::get_if<QString>(&reading.result)) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The board could not be read: ") + *error);
    } else {
        const auto& outcome = std::get<SheetCalibration::Outcome>(reading.result);
        if (const auto* refused = std::get_if<SheetCalibration::Refused>(&outcome)) {
            if (open)
                set(Field::boardRefusal, state_.boardRefusal, std::optional<QStringList>(refused->reasons));
        } else {
            const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
            stored = true;
            if (before)
                model_.part<UndoModel>().remember({UndoStep::Scale{objectId, *before}});
            // A reading that ends after another photograph was opened says nothing over that one
            // and leaves its tools as they are.
            if (open) {
                set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
                set(Field::measurePoints, state_.measurePoints, std::vector<Point>());
                model_.part<NoticeModel>().setNotice(
                    boardReadingPrefix + recipe.displayName() + QStringLiteral(" — ") +
                    Format::fixed(recipe.reprojectionRmsPx, 2) + QStringLiteral(" px RMS, ") +
                    Format::fixed(recipe.keystonePct, 1) + QStringLiteral("% keystone"));
                selectMeasureTool(MeasureTool::linear, objectId);
            }
            if (!reading.historyNoted)
                model_.part<NoticeModel>().setFailure(
                    QStringLiteral("The board reading was not written into the photograph's history: its "
                                   "edits could not be read."));
        }
    }
    // A stored scale changed the object's sizes wherever they are shown; otherwise only the open
    // object's stage is read again.
    if (stored || open)
        measureChanged(objectId);
}

void MeasureModel::setBoardSize(std::optional<SheetModel> size) {
    set(Field::boardSize, state_.boardSize, size);
}

void MeasureModel::clearBoardRefusal() {
    set(Field::boardRefusal, state_.boardRefusal, std::optional<QStringList>());
}

} // namespace tessarin
