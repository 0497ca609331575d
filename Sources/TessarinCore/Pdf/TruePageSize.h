#pragma once

#include <QByteArray>
#include <QSizeF>

class QPagedPaintDevice;
class QString;

// Qt's PDF writer gives every page a media box of whole points (A4 as 595 × 842, a 120 × 94 mm page
// as 340 × 266). These put the page's true size in the box afterwards, in as many bytes as Qt wrote
// so that the file's cross-reference offsets hold; what is drawn is moved by the height the box
// gains or loses, so that it keeps its place from the top edge.
namespace tessarin::TruePageSize {

// How far, in millimetres, the drawing must move down on the device's pages of `pageMm`.
double topShiftMm(const QPagedPaintDevice& device, const QSizeF& pageMm);
// Sets the media box of every page to `pageMm`; false when the PDF holds no box Qt's way.
bool setMediaBoxes(QByteArray& pdf, const QSizeF& pageMm);
// The same on a written file, replaced in place.
bool setMediaBoxes(const QString& path, const QSizeF& pageMm);

} // namespace tessarin::TruePageSize
