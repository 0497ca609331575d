#include "TessarinCatalog/PlaceLabels/MillimetrePdf.h"

#include "TessarinCore/Pdf/TruePageSize.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace tessarin {

bool beginMillimetrePdf(QPdfWriter& writer, QPainter& painter, const QPageSize& page) {
    writer.setCreator(QString());
    writer.setTitle(QString());
    writer.setResolution(1200);
    writer.setPageLayout(
        QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    if (!painter.begin(&writer))
        return false;
    painter.scale(writer.resolution() / 25.4, writer.resolution() / 25.4);
    painter.translate(0, TruePageSize::topShiftMm(writer, page.size(QPageSize::Millimeter)));
    return true;
}

} // namespace tessarin
