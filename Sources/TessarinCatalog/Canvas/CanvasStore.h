#pragma once

#include <QString>

namespace tessarin {

class Catalog;
struct CanvasLayout;

// Makes a canvas with the trimmed name ("Untitled canvas" when blank) and the layout; returns its id.
qint64 createCanvas(const Catalog& catalog, const QString& name, const CanvasLayout& layout);

} // namespace tessarin
