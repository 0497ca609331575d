/*
 * Turns places or objects into labels and puts them in front of the user. The public functions
 * read from the catalogue and stop on an error or an empty result, and otherwise choose a title
 * and pass the labels to present(), which shows the sheet in the lightbox. Errors end in
 * noLabels() as a notice and do not reach the caller.
 */
#include "TessarinUI/Menus/LabelPrinting.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Error.h"
#include "TessarinUI/Menus/PlaceLabelSheet.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <exception>

namespace tessarin::LabelPrinting {

namespace {

void present(AppModel& model, std::vector<PlaceLabels::Label> labels, const QString& title,
             PlaceLabelSheet::Kind kind) {
    model.part<WindowState>().presentLightbox(
        [&model, labels = std::move(labels), title, kind](const ViewEnv& env, const LightboxClose& close) {
            // The sheet is made when the lightbox calls this, not before. It gets a copy of the
            // labels, so the closure still has its own if called again.
            return new PlaceLabelSheet(model, labels, title, kind, env, close);
        });
}

void noLabels(AppModel& model, const std::exception& error) {
    // The program's own errors carry a message of their own; for others the text of what() is
    // shown.
    const auto* own = dynamic_cast<const Error*>(&error);
    model.part<NoticeModel>().setFailure("No labels: " +
                                         (own ? own->message() : QString::fromUtf8(error.what())));
}

} // namespace

void printLabels(AppModel& model, qint64 placeId, bool below) {
    std::vector<PlaceLabels::Label> labels;
    try {
        labels = placeLabels(model.library().catalog(), placeId, below);
    } catch (const std::exception& error) {
        noLabels(model, error);
        return;
    }
    if (labels.empty())
        return;
    // This wording stays if the place is not in the sidebar's list, so the title still reads
    // "Label for the place".
    QString name = QStringLiteral("the place");
    for (const Place& place : model.part<PlacesModel>().places())
        if (place.id == placeId)
            name = place.name;
    // The number of labels decides, not the below flag: a place asked for with everything inside
    // still gets the singular title if one label results.
    const QString title =
        labels.size() == 1 ? "Label for " + name : "Labels for " + name + " and everything inside";
    present(model, std::move(labels), title, PlaceLabelSheet::Kind::place);
}

void printObjectLabels(AppModel& model, const std::vector<qint64>& ids) {
    std::vector<PlaceLabels::Label> labels;
    try {
        labels = objectLabels(model.library().catalog(), ids);
    } catch (const std::exception& error) {
        noLabels(model, error);
        return;
    }
    if (labels.empty())
        return;
    const QString title = labels.size() == 1
                              ? "Label for " + labels.front().number
                              : QStringLiteral("Labels for %1 objects").arg(qint64(labels.size()));
    present(model, std::move(labels), title, PlaceLabelSheet::Kind::object);
}

void printObjectLabelsInPlace(AppModel& model, qint64 placeId) {
    // Places under the given one are included by the true below. The ids then take the usual path,
    // which reports its own errors.
    std::vector<qint64> ids;
    try {
        ids = objects(model.library().catalog(), placeId, true);
    } catch (const std::exception& error) {
        noLabels(model, error);
        return;
    }
    printObjectLabels(model, ids);
}

} // namespace tessarin::LabelPrinting
