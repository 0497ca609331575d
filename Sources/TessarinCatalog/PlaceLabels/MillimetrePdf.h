#pragma once

class QPageSize;
class QPainter;
class QPdfWriter;

namespace tessarin {

// Sets the writer up for pages of the given size without margins, creator or title, and begins the
// painter on it with one unit to the millimetre, measured from the top of the page's true size
// (TruePageSize::setMediaBoxes puts it in the file once written). False when the painter cannot begin.
bool beginMillimetrePdf(QPdfWriter& writer, QPainter& painter, const QPageSize& page);

} // namespace tessarin
