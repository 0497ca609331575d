#pragma once

#include "TessarinCatalog/Scale/Dimensions.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// The pixel size of a picture file, read from its header without decoding; no orientation applied.
std::optional<std::pair<double, double>> pixelSize(const QString& at);
// The folder of the catalogue the connection belongs to; none in memory.
std::optional<QString> catalogFolder(Connection& db);
// The pixel size of the object's preview; none for a catalogue without a folder or an unreadable
// preview.
std::optional<std::pair<double, double>> previewFrame(Connection& db, qint64 objectId);

// Stores a hand-drawn box, clamped to the preview's frame (or to the frame it was stored against),
// and returns the box as read back.
std::optional<AutoDims> saveBox(const Catalog& catalog, qint64 objectId, const PixelBox& box,
                                const std::optional<std::vector<Point>>& quad);
// Stores a found box as it is, against the frame of the picture it was found on.
void saveDetected(const Catalog& catalog, qint64 objectId, const PixelBox& box, double imgW, double imgH,
                  const std::optional<std::vector<Point>>& quad, ObjectShape shape);
// Puts back an earlier box, or removes the box (undo).
void restoreBox(const Catalog& catalog, qint64 objectId, const std::optional<AutoDims>& dims);
// Hand-drawn boxes stored against a frame that is not their preview's (drawn before the preview
// could be read) get the preview's frame; a box changed in the meantime is left alone. Returns the
// number of boxes rewritten.
int repairStrayFrames(const Catalog& catalog);

} // namespace tessarin
