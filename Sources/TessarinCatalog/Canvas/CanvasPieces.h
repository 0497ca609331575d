#pragma once

#include "TessarinCatalog/Canvas/CanvasPiece.h"

#include <map>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// Top-left corner of the first group put on an empty canvas.
inline constexpr double canvasMarginMm = 30;
inline constexpr double canvasGapMm = 20;

struct CanvasPieces {
    std::vector<CanvasPiece> pieces;
    // Objects that cannot stand at true size: missing, in the trash, without a valid scale or
    // without a readable picture.
    int skipped = 0;
};

// The canvas's items as true-size pieces, then the objects to add (those not yet on it) packed as
// one group beside them. Throws the catalogue's read error.
CanvasPieces canvasPieces(const TessarinLibrary& library, const CanvasLayout& layout,
                          const std::vector<qint64>& adding);

// Each distinct object that resolves, at placement defaults. Throws the catalogue's read error.
std::map<qint64, CanvasPiece> freshPieces(const TessarinLibrary& library,
                                          const std::vector<qint64>& objectIDs);

struct RefreshedPieces {
    std::vector<CanvasPiece> pieces;
    // Pieces whose objects no longer resolve, unchanged.
    std::vector<CanvasPiece> dropped;
};

// The pieces with their pictures and sizes taken from the fresh ones and their placement kept.
RefreshedPieces refreshed(const std::vector<CanvasPiece>& current,
                          const std::map<qint64, CanvasPiece>& fresh);

} // namespace tessarin
