/*
 * Draws a chart of where a set of objects is kept, as a PDF page or a preview image. The catalogue
 * is turned into a tree of nodes, the layout gives each node a point on the paper in millimetres,
 * the pictures are loaded as squares, and draw paints it all; exportPDF and preview both run these
 * steps in that order. The tree grows upwards, from a root near the bottom edge to one row of
 * objects near the top, with y counting down the page. Points stand in depth-first order, root
 * first, and name their parent by its index, so the list must not be reordered.
 */
#include "TessarinCatalog/PlaceTree/PlaceTree.h"

#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/PlaceLabels/MillimetrePdf.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Pdf/TruePageSize.h"
#include "TessarinCore/Text/NameOrder.h"

#include <QCollator>
#include <QDate>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace tessarin {

namespace {

// Text is set at this pixel size and scaled down to millimetres, as on the labels.
constexpr double treeFontPixels = 100;
const QColor treeInk = QColor::fromRgbF(0.16f, 0.16f, 0.16f);

// Counts the levels in a list of nodes: none for an empty list, one for nodes without children. A
// room holding a box holding an object gives 3. The layout divides the height of the page by this.
int heightOf(const std::vector<PlaceTreeNode>& nodes) {
    if (nodes.empty())
        return 0;
    int tallest = 0;
    for (const PlaceTreeNode& node : nodes)
        tallest = std::max(tallest, heightOf(node.children));
    return 1 + tallest;
}

// A line of the tree's type: its face, its size and the room added after each letter, in millimetres.
struct TreeType {
    PlaceTree::Weight weight;
    double sizeMm;
    double spacingMm = 0;
};

// Set at treeFontPixels, so the spacing is given in the font's pixels. Qt widens an absolute letter
// spacing by the resolution of the device drawn on over the screen's 96 dots per inch: a device of
// another resolution gets it narrowed as much again.
QFont sizedTreeFont(const TreeType& type, const QPaintDevice* device = nullptr) {
    QFont font = PlaceTree::font(type.weight);
    font.setPixelSize(int(treeFontPixels));
    if (type.spacingMm != 0) {
        // Measuring passes no device and gets the plain spacing. For a size of 8 mm and a spacing
        // of 0.9 mm that is 0.9 * 100 / 8 = 11.25 pixels; on a device of 300 dots per inch it is
        // divided by 3.125, giving 3.6, which Qt widens back to 11.25.
        const double widened = device ? device->logicalDpiX() / 96.0 : 1.0;
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              type.spacingMm * treeFontPixels / type.sizeMm / widened);
    }
    return font;
}

// Measured at the large pixel size and scaled down, so the result is in millimetres: an advance of
// 500 pixels at a size of 2.5 mm is 12.5 mm.
double treeTextWidth(const QString& text, const TreeType& type) {
    return QFontMetricsF(sizedTreeFont(type)).horizontalAdvance(text) * type.sizeMm / treeFontPixels;
}

// One line whose baseline starts at `baseline`, turned about it by `turnDegrees`.
void drawTreeText(QPainter& painter, const QString& text, const TreeType& type, const QColor& color,
                  QPointF baseline, double turnDegrees = 0) {
    painter.save();
    // The order counts: the baseline is given in millimetres, so the move must come before the
    // scaling, which would shrink it too. Turning after the move makes the baseline point the
    // pivot.
    painter.translate(baseline);
    if (turnDegrees != 0)
        painter.rotate(turnDegrees);
    painter.scale(type.sizeMm / treeFontPixels, type.sizeMm / treeFontPixels);
    painter.setFont(sizedTreeFont(type, painter.device()));
    painter.setPen(color);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

// A wrapping paragraph from the top of the box; lines that do not fit the box are left out.
void drawParagraph(QPainter& painter, const QString& text, double sizeMm, const QRectF& box) {
    // The layout works in font pixels, so the box is divided by this scale and the painter
    // multiplied by it. At 2.3 mm the scale is 0.023, and a box 92 mm wide becomes 4000 pixels.
    const double scale = sizeMm / treeFontPixels;
    QTextLayout layout(text, sizedTreeFont({PlaceTree::Weight::regular, sizeMm}));
    layout.beginLayout();
    double y = 0;
    // Counted here because the layout also keeps the line that ran over the bottom; drawing all
    // its lines would let that one out of the box.
    int fitting = 0;
    const double height = box.height() / scale;
    while (true) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up.
        if (!line.isValid())
            break;
        line.setLineWidth(box.width() / scale);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y > height)
            break;
        ++fitting;
    }
    layout.endLayout();
    painter.save();
    painter.translate(box.topLeft());
    painter.scale(scale, scale);
    painter.setPen(treeInk);
    for (int i = 0; i < fitting; ++i)
        layout.lineAt(i).draw(&painter, QPointF(0, 0));
    painter.restore();
}

// Reads the catalogue once, in the constructor, and sorts the objects by the place that holds
// them; root() then only assembles nodes from those maps. Places that neither hold one of the
// objects nor lead to one that does are left out.
class TreeBuilder {
public:
    TreeBuilder(const Catalog& catalog, const std::vector<qint64>& ids) : ids_(ids) {
        const std::map<qint64, qint64> current = currentPlaces(catalog);
        tree_ = places(catalog);
        for (const AIObjectSummary& summary : aiSummaries(catalog, ids))
            summaries_[summary.id] = summary;
        if (!ids.empty())
            names_ = filenames(catalog, ids);
        for (const Place& place : tree_)
            byId_[place.id] = &place;
        // An object with no current place, or with one that is not among the places read, goes
        // under "Not placed" instead of being dropped. An id given twice is hung in the tree
        // twice.
        for (qint64 id : ids) {
            const auto kept = current.find(id);
            if (kept != current.end() && byId_.count(kept->second))
                held_[kept->second].push_back(id);
            else
                unplaced_.push_back(id);
        }
        // Marks each holding place and the places around it, up to the outermost. The climb ends
        // at the first place already marked, since the climb that marked it went on from there:
        // with box 7 in shelf 3 in room 1, the first climb marks 7, 3 and 1, and one from box 8 in
        // the same shelf marks 8 and stops at 3. The same test ends the climb should parents ever
        // form a ring.
        for (const auto& [placeId, objects] : held_) {
            std::optional<qint64> at = placeId;
            while (at && byId_.count(*at) && marked_.insert(*at).second)
                at = byId_.at(*at)->parentID;
        }
        // Grouped by parent, with the outermost places under the empty key, which is where root()
        // starts.
        for (const Place& place : tree_)
            if (marked_.count(place.id))
                childrenOf_[place.parentID].push_back(&place);
    }

    PlaceTreeNode root(const QString& label) const {
        PlaceTreeNode root{
            {PlaceTreeNode::Kind::Type::root, 0}, label, std::nullopt, placeNodes(std::nullopt)};
        // The branch for objects without a place comes after the places, so it stands at the right
        // of the chart, and it is there only when it has something to hold.
        if (!unplaced_.empty())
            root.children.push_back({{PlaceTreeNode::Kind::Type::unplaced, 0},
                                     QStringLiteral("Not placed"),
                                     std::nullopt,
                                     objectNodes(unplaced_)});
        return root;
    }

private:
    std::vector<PlaceTreeNode> placeNodes(std::optional<qint64> parent) const {
        const auto found = childrenOf_.find(parent);
        if (found == childrenOf_.end())
            return {};
        std::vector<const Place*> children = found->second;
        // Works on a copy of the list, as this method is const. Places with equal numbers keep the
        // order in which the catalogue gave them.
        std::stable_sort(children.begin(), children.end(),
                         [](const Place* a, const Place* b) { return a->number < b->number; });
        std::vector<PlaceTreeNode> nodes;
        for (const Place* place : children) {
            PlaceTreeNode node{{PlaceTreeNode::Kind::Type::place, place->id},
                               place->name,
                               std::nullopt,
                               placeNodes(place->id)};
            // A place's own objects follow its inner places, so on the chart they stand to the
            // right of what those inner places hold.
            if (const auto objects = held_.find(place->id); objects != held_.end())
                for (PlaceTreeNode& object : objectNodes(objects->second))
                    node.children.push_back(std::move(object));
            nodes.push_back(std::move(node));
        }
        return nodes;
    }

    // The label is the first of these the object has: its title, its type, a file name that is not
    // empty, or "Object 12" made from its id. The nodes are then sorted by that label, so the
    // order of the ids matters only between equal labels.
    std::vector<PlaceTreeNode> objectNodes(const std::vector<qint64>& ids) const {
        std::vector<PlaceTreeNode> nodes;
        for (qint64 id : ids) {
            PlaceTreeNode node{{PlaceTreeNode::Kind::Type::object, id}, {}, std::nullopt, {}};
            const auto summary = summaries_.find(id);
            const auto name = names_.find(id);
            if (summary != summaries_.end() && summary->second.title)
                node.label = *summary->second.title;
            else if (summary != summaries_.end() && summary->second.objectType)
                node.label = *summary->second.objectType;
            else if (name != names_.end() && !name->second.isEmpty())
                node.label = name->second;
            else
                node.label = QStringLiteral("Object ") + QString::number(id);
            if (summary != summaries_.end())
                node.detail = summary->second.inventoryNumber;
            nodes.push_back(std::move(node));
        }
        const QCollator order = NameOrder::collator();
        std::stable_sort(nodes.begin(), nodes.end(),
                         [&order](const PlaceTreeNode& a, const PlaceTreeNode& b) {
                             return order.compare(a.label, b.label) < 0;
                         });
        return nodes;
    }

    const std::vector<qint64>& ids_;
    std::vector<Place> tree_;
    std::map<qint64, AIObjectSummary> summaries_;
    std::map<qint64, QString> names_;
    // byId_ and childrenOf_ point into tree_, so tree_ must not grow, shrink or be sorted once
    // they are filled.
    std::map<qint64, const Place*> byId_;
    std::map<qint64, std::vector<qint64>> held_;
    std::vector<qint64> unplaced_;
    std::set<qint64> marked_;
    std::map<std::optional<qint64>, std::vector<const Place*>> childrenOf_;
};

// The locale is fixed so that the month is spelt in English like the rest of the sentence,
// whatever language the computer uses.
QString explanation(int objects, int places) {
    return QStringLiteral("This chart shows where ") + QString::number(objects) + QLatin1Char(' ') +
           (objects == 1 ? QStringLiteral("object is") : QStringLiteral("objects are")) +
           QStringLiteral(" kept in the physical archive: ") + QString::number(places) + QLatin1Char(' ') +
           (places == 1 ? QStringLiteral("place") : QStringLiteral("places")) +
           QStringLiteral(
               ", from the outermost down to the box. Each branch is a place within the one below it; "
               "each picture at the end of a twig is an object kept there. Drawn by TESSARIN on ") +
           QLocale(QStringLiteral("en_GB")).toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy")) +
           QLatin1Char('.');
}

void drawObject(QPainter& painter, const PlaceTreeLayout& layout, const PlaceTreeLayout::Point& point,
                const PlaceTreeOptions& options, const PlaceTree::Pictures& pictures) {
    const double r = layout.picture / 2;
    // Half the slot, within limits: a slot of 3 mm gives 1.5 mm letters, one of 10 mm stops at
    // 2.5, and below 2.2 mm the letters shrink no further.
    const double s = std::clamp(layout.slot / 2, 1.1, 2.5);
    const QPointF centre(point.x, point.y);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The twig runs to the centre of the picture, so a white disc a little larger than the picture
    // covers its end. It is also what shows inside the ring when the object has no picture.
    painter.drawEllipse(centre, r + 0.35, r + 0.35);
    const auto found = pictures.find(point.node.kind.id);
    if (found != pictures.end()) {
        const QImage& square = found->second;
        // The saved state keeps the circular clip to the picture alone; without restoring it, the
        // outer half of the ring and the caption would be cut away.
        painter.save();
        QPainterPath circle;
        circle.addEllipse(centre, r, r);
        painter.setClipPath(circle);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(point.x - r, point.y - r, 2 * r, 2 * r), square);
        painter.restore();
    }
    // The ring is 12 percent of the radius but at least 0.2 mm: 0.66 mm for a picture 11 mm
    // across, 0.2 for one of 1.6 mm, where 12 percent would be under 0.1.
    QPen ring(PlaceTree::color(point.branch), std::max(r * 0.12, 0.2));
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
    if (!options.captions || layout.captionLength <= 0)
        return;
    QString caption = point.node.label;
    if (point.node.detail && !point.node.detail->isEmpty())
        caption += QStringLiteral("  ·  ") + *point.node.detail;
    // Fitted to 2 mm less than the room the layout keeps, because the caption starts 1.5 mm above
    // the picture's edge.
    caption = fitted(caption, layout.captionLength - 2, s, false);
    // Turned a quarter to the left, the caption reads upwards and its letters lie to the left of
    // the baseline; moving the baseline right by 0.35 of the size centres them over the picture.
    drawTreeText(painter, caption, {PlaceTree::Weight::regular, s, 0.05}, treeInk,
                 QPointF(point.x + 0.35 * s, point.y - r - 1.5), -90);
}

// The size falls with depth: 3 mm for the root, 2.5 for the first level, 2.1 below that. The pill
// is measured from its text, so a 2.5 mm label gets a pill 5.25 mm high and 5.5 mm wider than its
// words. The root and the first level are filled with white letters; deeper places are white with
// a coloured outline.
void drawPill(QPainter& painter, const PlaceTreeLayout::Point& point) {
    const bool root = point.node.kind.type == PlaceTreeNode::Kind::Type::root;
    const double s = root ? 3 : point.depth == 1 ? 2.5 : 2.1;
    const QString text = point.node.label.toUpper();
    const TreeType type{PlaceTree::Weight::demiBold, s, 0.14 * s};
    const double w = treeTextWidth(text, type);
    const QColor color = root ? treeInk : PlaceTree::color(point.branch);
    const double width = w + 2.2 * s;
    const double height = 2.1 * s;
    const QRectF pill(point.x - width / 2, point.y - height / 2, width, height);
    const bool filled = root || point.depth == 1;
    painter.setBrush(filled ? color : QColor(Qt::white));
    painter.setPen(filled ? QPen(Qt::NoPen) : QPen(color, 0.25));
    painter.drawRoundedRect(pill, height / 2, height / 2);
    // The baseline lies 0.36 of the size below the middle, which centres capitals in the pill; the
    // label was put in capitals above.
    drawTreeText(painter, text, type, filled ? QColor(Qt::white) : treeInk,
                 QPointF(point.x - w / 2, point.y + 0.36 * s));
}

} // namespace

// Counts at every depth, objects under "Not placed" included.
int PlaceTreeNode::objectCount() const {
    if (kind.type == Kind::Type::object)
        return 1;
    int count = 0;
    for (const PlaceTreeNode& child : children)
        count += child.objectCount();
    return count;
}

// The root and "Not placed" are not places and add nothing themselves, but the nodes below them
// are still visited.
int PlaceTreeNode::placeCount() const {
    int count = kind.type == Kind::Type::place ? 1 : 0;
    for (const PlaceTreeNode& child : children)
        count += child.placeCount();
    return count;
}

PlaceTreeLayout::PlaceTreeLayout(const PlaceTreeNode& tree, const PlaceTreeOptions& options) {
    std::tie(paperW, paperH) = ContactSheetOptions::sizeMm(options.paper);
    const int n = tree.objectCount();
    // Each object gets an equal share of the width between the margins. Counting at least one
    // avoids a division by zero for an empty tree.
    slot = (paperW - 2 * margin) / std::max(n, 1);
    // Taking 78 percent of the slot leaves a gap between neighbours: a slot of 10 mm gives 7.8 mm,
    // and one of 20 mm stops at 11.
    picture = std::clamp(slot * 0.78, 1.6, 11.0);
    // About a third of the height left after 66 mm, within limits: a page 210 mm high gives 144 *
    // 0.34 = 48.96 mm, one of 297 mm stops at 62.
    captionLength = options.captions ? std::clamp((paperH - 32 - 34) * 0.34, 16.0, 62.0) : 0;
    // The centre of the row of objects: half a picture and the caption running up from it, below
    // 52 mm kept free at the top. The heading and the paragraph that draw sets there end at 39 mm.
    const double leafY = picture / 2 + captionLength + 50 + 2;
    const double rootY = paperH - margin - 10;
    // The levels share the height between root and objects evenly. With objects directly in
    // outermost places there are two levels, so those places lie halfway up. A root without
    // children counts as one level, again to avoid dividing by zero.
    const double step = (rootY - leafY) / std::max(heightOf(tree.children), 1);
    int objectsPlaced = 0;
    // Adds a node before its children but fixes its position after them, because a place is
    // centred over children whose x must be known first. The indices therefore run depth first,
    // and a parent's index is lower than its children's.
    const auto walk = [&](auto&& self, const PlaceTreeNode& node, int depth, int branch,
                          std::optional<int> parent) -> void {
        const int index = int(points.size());
        points.push_back({node, 0, 0, depth, branch, parent});
        std::vector<int> children;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            // The child's index is noted before the call, since the child adds itself at exactly
            // this position and its own descendants follow.
            children.push_back(int(points.size()));
            // Each child of the root starts a branch numbered by its position, and everything
            // below inherits that number, which gives a whole branch one colour.
            self(self, node.children[i], depth + 1, depth == 0 ? int(i) : branch, index);
        }
        // The reference is taken only now: the calls above add to `points`, which may move its
        // elements and would leave an earlier reference dangling.
        Point& point = points[std::size_t(index)];
        if (node.kind.type == PlaceTreeNode::Kind::Type::object) {
            // Objects fill the slots from left to right as they are visited, each in the middle of
            // its own: with slots of 10 mm they lie 5, 15 and 25 mm from the margin. They all
            // share one height, however deep they hang.
            point.x = margin + slot * (objectsPlaced++ + 0.5);
            point.y = leafY;
            return;
        }
        point.y = rootY - step * depth;
        if (children.empty()) {
            point.x = paperW / 2;
            return;
        }
        // The middle between the outermost children, not their average: children at 20, 30 and 80
        // mm put the place at 50.
        double least = points[std::size_t(children.front())].x;
        double most = least;
        for (int child : children) {
            least = std::min(least, points[std::size_t(child)].x);
            most = std::max(most, points[std::size_t(child)].x);
        }
        point.x = (least + most) / 2;
    };
    walk(walk, tree, 0, -1, std::nullopt);
}

namespace PlaceTree {

// The builder lives only for this call. The nodes hold their own texts and ids, so the tree
// returned does not depend on it.
PlaceTreeNode build(const Catalog& catalog, const std::vector<qint64>& ids, const QString& rootLabel) {
    return TreeBuilder(catalog, ids).root(rootLabel);
}

// The six colours repeat, so branch 6 looks like branch 0. The root's branch is -1 and gets the
// ink colour.
QColor color(int branch) {
    static const QColor palette[] = {
        QColor::fromRgbF(0.42f, 0.58f, 0.47f), QColor::fromRgbF(0.76f, 0.61f, 0.36f),
        QColor::fromRgbF(0.69f, 0.37f, 0.35f), QColor::fromRgbF(0.40f, 0.47f, 0.62f),
        QColor::fromRgbF(0.55f, 0.43f, 0.60f), QColor::fromRgbF(0.50f, 0.55f, 0.33f),
    };
    return branch < 0 ? treeInk : palette[branch % 6];
}

QFont font(Weight weight) {
    const QString family = QStringLiteral("Avenir Next");
    QFont chosen(family);
    chosen.setWeight(weight == Weight::demiBold ? QFont::DemiBold : QFont::Normal);
    // Qt accepts any family name and quietly substitutes another face, so the family really in use
    // has to be asked for.
    if (QFontInfo(chosen).family() == family)
        return chosen;
    // The face is not installed: Helvetica of the same weight stands in.
    QFont standIn(QStringLiteral("Helvetica"));
    standIn.setStyleHint(QFont::SansSerif);
    standIn.setBold(weight == Weight::demiBold);
    return standIn;
}

// The squares are keyed by object id. An object whose picture comes back null has no entry, and
// drawObject then leaves its disc white.
Pictures pictures(const TessarinLibrary& library, const PlaceTreeLayout& layout, int maxPixels) {
    Pictures squares;
    for (const PlaceTreeLayout::Point& point : layout.points) {
        if (point.node.kind.type != PlaceTreeNode::Kind::Type::object)
            continue;
        const QImage picture = sheetPicture(library, point.node.kind.id, maxPixels);
        if (picture.isNull())
            continue;
        const int side = std::min(picture.width(), picture.height());
        // Cut from the middle: a picture of 400 by 300 loses 50 pixels at the left and at the
        // right. Should the cut fail, the whole picture is kept and drawn squeezed into the
        // square.
        QImage square = picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
        squares[point.node.kind.id] = square.isNull() ? picture : square;
    }
    return squares;
}

// The painter must already be scaled to millimetres, with its origin at the corner of the page.
// The order of painting is what hides the line ends: twigs and trunk first, then the pictures,
// then the pills over them. `count` is the number of objects named in the explanation.
void draw(QPainter& painter, const PlaceTreeLayout& layout, const PlaceTreeOptions& options, int count,
          const Pictures& pictures) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, layout.paperW, layout.paperH), Qt::white);
    const double W = layout.paperW;
    const double H = layout.paperH;
    drawTreeText(painter, options.heading.value_or(QStringLiteral("Physical archive")).toUpper(),
                 {Weight::demiBold, 8, 0.9}, treeInk, QPointF(16, 23));
    drawTreeText(painter, QStringLiteral("A CORRELATION TREE OF WHERE THE OBJECTS ARE KEPT"),
                 {Weight::demiBold, 2.6, 0.35}, color(3), QPointF(16, 28.5));
    int places = 0;
    for (const PlaceTreeLayout::Point& point : layout.points)
        places += point.node.kind.type == PlaceTreeNode::Kind::Type::place ? 1 : 0;
    drawParagraph(painter, explanation(count, places), 2.3, QRectF(W - 16 - 92, 17, 92, 22));

    for (const PlaceTreeLayout::Point& point : layout.points) {
        // Only the root has no parent, so each other point draws the twig that leads to it.
        if (!point.parent)
            continue;
        const PlaceTreeLayout::Point& parent = layout.points[std::size_t(*point.parent)];
        const double px = parent.x, py = parent.y, cx = point.x, cy = point.y;
        QPainterPath twig(QPointF(px, py));
        // The first control point lies straight above the parent and the second straight below the
        // child, so a twig leaves and arrives vertically and bends in between. From a parent at y
        // 200 to a child at y 100 they lie at 138 and 155.
        twig.cubicTo(QPointF(px, py - 0.62 * (py - cy)), QPointF(cx, cy + 0.55 * (py - cy)), QPointF(cx, cy));
        // Branches thin out with the parent's depth: 1.5 mm from the root, then 1.15, 0.8 and
        // 0.45, and never under 0.35. Twigs to objects are finer than any of these.
        const double width = point.node.kind.type == PlaceTreeNode::Kind::Type::object
                                 ? 0.28
                                 : std::max(1.5 - 0.35 * parent.depth, 0.35);
        QPen pen(color(point.branch), width);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(twig);
    }
    if (!layout.points.empty()) {
        const PlaceTreeLayout::Point& root = layout.points.front();
        QPen trunk(treeInk, 1.6);
        trunk.setCapStyle(Qt::RoundCap);
        painter.setPen(trunk);
        // The trunk goes on below the root, ending 18 mm above the bottom edge and so clear of the
        // footer.
        painter.drawLine(QPointF(root.x, root.y), QPointF(root.x, H - 18));
    }
    for (const PlaceTreeLayout::Point& point : layout.points)
        if (point.node.kind.type == PlaceTreeNode::Kind::Type::object)
            drawObject(painter, layout, point, options, pictures);
    for (const PlaceTreeLayout::Point& point : layout.points)
        if (point.node.kind.type != PlaceTreeNode::Kind::Type::object)
            drawPill(painter, point);
    const QString footer = QStringLiteral("TESSARIN");
    const TreeType footerType{Weight::demiBold, 2.2, 0.6};
    const double footerWidth = treeTextWidth(footer, footerType);
    drawTreeText(painter, footer, footerType, QColor::fromRgbF(0.45f, 0.45f, 0.45f),
                 QPointF((W - footerWidth) / 2, H - 7));
    painter.restore();
}

void exportPDF(const TessarinLibrary& library, const std::vector<qint64>& ids,
               const PlaceTreeOptions& options, const QString& path) {
    const PlaceTreeNode tree = build(library.catalog(), ids, QStringLiteral("Physical archive"));
    const PlaceTreeLayout layout(tree, options);
    // Enough pixels for 300 to the inch, and at least 64: a picture of 11 mm asks for 129, while
    // one of 1.6 mm would ask for only 18 and gets 64. The pictures are loaded before the lock is
    // taken, so it is held for the drawing alone.
    const Pictures squares = pictures(library, layout, std::clamp(int(layout.picture / 25.4 * 300), 64, 600));
    {
        // The lock, the writer and the painter end with this block, so the file is finished and
        // the lock released before the page size is rewritten below. The painter is declared after
        // the writer because it must be destroyed first.
        const std::lock_guard drawing(PlaceLabels::drawingLock());
        QPdfWriter writer(path);
        QPainter painter;
        if (!beginMillimetrePdf(writer, painter,
                                QPageSize(QSizeF(layout.paperW, layout.paperH), QPageSize::Millimeter)))
            throw FileError(QStringLiteral("The file could not be written."), path);
        draw(painter, layout, options, int(ids.size()), squares);
        painter.end();
    }
    if (!QFile::exists(path))
        throw FileError(QStringLiteral("The file could not be written."), path);
    // Failing here is only logged: the PDF is already complete and differs just in its page size.
    if (!TruePageSize::setMediaBoxes(path, QSizeF(layout.paperW, layout.paperH)))
        qCWarning(logCatalog) << "The correlation tree keeps Qt's rounded page size";
}

QImage preview(const TessarinLibrary& library, const std::vector<qint64>& ids,
               const PlaceTreeOptions& options, int width) {
    // A null image is the answer whenever there is nothing to show: no objects, no width, a tree
    // that could not be read, or an image that could not be allocated.
    if (ids.empty() || width <= 0)
        return {};
    std::optional<PlaceTreeLayout> layout;
    try {
        layout.emplace(build(library.catalog(), ids, QStringLiteral("Physical archive")), options);
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The correlation tree could not be read for its preview:" << error.what();
        return {};
    }
    // The height follows the shape of the paper: a page of 297 by 210 mm at a width of 800 pixels
    // gives 565.7, rounded to 566.
    const int height = std::max(1, int(std::lround(layout->paperH * width / layout->paperW)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Asks for twice the pixels the picture takes up in the image, and at least 24: 11 mm on a 297
    // mm page at a width of 800 gives 59.
    const Pictures squares =
        pictures(library, *layout, std::max(24, int(layout->picture / layout->paperW * width * 2)));
    const std::lock_guard drawing(PlaceLabels::drawingLock());
    QPainter painter(&image);
    // The two directions are scaled apart because the height was rounded; the page then covers the
    // image exactly. That matters because a new QImage starts with undefined pixels, and the white
    // page that draw lays down first is what overwrites them.
    painter.scale(width / layout->paperW, height / layout->paperH);
    draw(painter, *layout, options, int(ids.size()), squares);
    painter.end();
    return image;
}

} // namespace PlaceTree

} // namespace tessarin
