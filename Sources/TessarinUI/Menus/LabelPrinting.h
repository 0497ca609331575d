#pragma once

#include <QtGlobal>
#include <vector>

namespace tessarin {

class AppModel;

// The label openers: each reads the labels from the catalogue and shows the label dialog in the
// lightbox, sets the failure line, or does nothing when there is nothing to label.
namespace LabelPrinting {

// The place alone, or the place and every place under it.
void printLabels(AppModel& model, qint64 placeId, bool below);
// One label per live object, in the order given.
void printObjectLabels(AppModel& model, const std::vector<qint64>& ids);
// The objects kept in the place or anywhere under it.
void printObjectLabelsInPlace(AppModel& model, qint64 placeId);

} // namespace LabelPrinting

} // namespace tessarin
