#pragma once

class QByteArray;
class QPageSize;
class QPainter;
class QPdfWriter;
class QSizeF;

namespace tessarin {

// Sets the writer up for pages of the given size without margins, creator or title, and begins the
// painter on it with one unit to the millimetre, measured from the top of the page's true size
// (TruePageSize::setMediaBoxes puts it in the file once written). False when the painter cannot begin.
bool beginMillimetrePdf(QPdfWriter& writer, QPainter& painter, const QPageSize& page);

// Empties the document information dictionary of a written PDF (Qt always puts its producer and the
// time of writing there), in as many bytes so that the cross-reference offsets hold. False when the
// PDF holds no such dictionary Qt's way.
bool clearDocumentInfo(QByteArray& pdf);

// A complete PDF without pages (QPdfWriter always ends on a page): a catalogue, an empty page tree
// that gives its pages the size in millimetres, the cross-reference table and the trailer.
QByteArray pagelessPdf(const QSizeF& pageMm);

} // namespace tessarin
