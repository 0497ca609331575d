#pragma once

#include <QString>
#include <vector>

namespace tessarin {

class Catalog;
struct CanvasLayout;

// One canvas as lists show it.
struct CanvasSummary {
    qint64 id = 0;
    QString name;
    QString updatedAt; // as stored
    int count = 0;     // items on the canvas
    bool operator==(const CanvasSummary&) const = default;
};

// Makes a canvas with the trimmed name ("Untitled canvas" when blank) and the layout; returns its id.
qint64 createCanvas(const Catalog& catalog, const QString& name, const CanvasLayout& layout);

// The visible canvases (not the hidden composite and group ones), most recently updated first.
std::vector<CanvasSummary> canvasCards(const Catalog& catalog);

} // namespace tessarin
