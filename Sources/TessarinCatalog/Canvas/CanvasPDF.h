#pragma once

#include "TessarinCatalog/Canvas/CanvasDrawing.h"
#include "TessarinCatalog/Canvas/CanvasLayout.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

class QPainter;

namespace tessarin {

class TessarinLibrary;
struct CanvasPiece;

// What a canvas PDF carries besides the objects.
struct CanvasPDFOptions {
    bool scaleBar = true;
    std::optional<QString> title;
    bool objectNames = false;
    bool numbered = false;
    std::optional<CanvasBackground> background;
    bool grid = false;
    // The page ground from 0 (black) to 1 (white); absent is white.
    std::optional<double> greyLevel;
    bool operator==(const CanvasPDFOptions&) const = default;
};

// One line of black text for the program's PDFs, sized in the painter's own units (millimetres on a
// canvas page), in the metric twins of Helvetica so every machine lays it out alike.
class PdfLine {
public:
    PdfLine(QString text, double size, bool bold);
    double width() const;
    // Draws the line with its baseline starting at `origin`.
    void draw(QPainter& painter, QPointF origin) const;

private:
    QString text_;
    double size_;
    QFont font_;
};

// The centres of the number circles beside the boxes, in order, each avoiding the boxes claimed so
// far (names and earlier numbers); all four places blocked gives the top-left one.
std::vector<QPointF> placeNumbers(const std::vector<QRectF>& boxes, std::vector<QRectF> claimed);

// Writes a one-page PDF at true scale (1 mm on the canvas is 1 mm on paper), replacing any file at
// `path`. `pieces` are in drawing order, each object once. Throws CanvasFileError::cannotWrite when
// there is no piece or no PDF can be made there; pictures that cannot be read are left out. The page
// holds the pieces' frames. Each object is cut out by its silhouette: by the one among `silhouettes`
// when they are given (a piece without one is drawn whole), else by one made here on the caller's
// thread.
void exportCanvasPDF(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces,
                     const CanvasPDFOptions& options, const QString& path,
                     const std::optional<PieceSilhouettes>& silhouettes = std::nullopt);
// The objects alone on white, over the background picture when one is given: no scale bar, title,
// names, numbers or grid.
void exportCanvasPDF(const TessarinLibrary& library, const std::vector<CanvasPiece>& pieces,
                     const std::optional<CanvasBackground>& background, const QString& path);

} // namespace tessarin
