#pragma once

#include "TessarinCatalog/ContactSheet/ContactSheetLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace tessarin {

class Catalog;
class TessarinLibrary;

// What the user chooses for a correlation tree.
struct PlaceTreeOptions {
    ContactSheetOptions::Paper paper = ContactSheetOptions::Paper::a3Landscape;
    // None prints "Physical archive".
    std::optional<QString> heading;
    bool captions = true;
    bool operator==(const PlaceTreeOptions&) const = default;
};

// One node of the tree: the root, a place, an object, or the branch of objects kept nowhere.
struct PlaceTreeNode {
    struct Kind {
        enum class Type { root, place, object, unplaced };
        Type type = Type::root;
        qint64 id = 0; // the place's or the object's row id
        bool operator==(const Kind&) const = default;
    };
    Kind kind;
    QString label;
    std::optional<QString> detail; // an object's inventory number
    std::vector<PlaceTreeNode> children;

    int objectCount() const;
    int placeCount() const;
    bool operator==(const PlaceTreeNode&) const = default;
};

// The page of a tree in millimetres from the paper's top left corner.
struct PlaceTreeLayout {
    static constexpr double margin = 16;

    struct Point {
        PlaceTreeNode node;
        double x = 0;
        double y = 0;
        int depth = 0;
        int branch = -1; // the top-level ancestor's position among the root's children; -1 for the root
        std::optional<int> parent;
        bool operator==(const Point&) const = default;
    };

    PlaceTreeLayout(const PlaceTreeNode& tree, const PlaceTreeOptions& options);

    double paperW = 0;
    double paperH = 0;
    std::vector<Point> points; // pre-order, the root first
    double slot = 0;
    double picture = 0;
    double captionLength = 0;
    bool operator==(const PlaceTreeLayout&) const = default;
};

namespace PlaceTree {

enum class Weight { regular, demiBold };

// The tree of the objects (in the given order) and the places they are kept in: places by number,
// each place's sub-places before its objects, objects by label, the unplaced last under "Not placed".
PlaceTreeNode build(const Catalog& catalog, const std::vector<qint64>& ids, const QString& rootLabel);
// Ink below branch 0, else the palette colour of the branch (six colours, then again from the first).
QColor color(int branch);
QFont font(Weight weight);
// The square middle of each object's picture by object, its side at most `maxPixels`; objects
// without a picture are left out. Read before the page is drawn: reading waits on the catalogue and
// on the picture files.
using Pictures = std::map<qint64, QImage>;
Pictures pictures(const TessarinLibrary& library, const PlaceTreeLayout& layout, int maxPixels);
// Draws the page with its pictures on a painter set to millimetres from the paper's top left;
// `count` is the number of objects named in the explanation.
void draw(QPainter& painter, const PlaceTreeLayout& layout, const PlaceTreeOptions& options, int count,
          const Pictures& pictures);
// Writes the one-page PDF; a catalogue failure is thrown before any file is made.
void exportPDF(const TessarinLibrary& library, const std::vector<qint64>& ids,
               const PlaceTreeOptions& options, const QString& path);
// The page as a picture `width` pixels wide; null without ids or when the catalogue cannot be read.
QImage preview(const TessarinLibrary& library, const std::vector<qint64>& ids,
               const PlaceTreeOptions& options, int width);

} // namespace PlaceTree

} // namespace tessarin
