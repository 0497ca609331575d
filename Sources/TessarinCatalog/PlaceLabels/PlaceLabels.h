#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class QPainter;

namespace tessarin {

class Catalog;

// A4 sheets of self-adhesive labels for places and objects: a QR code of the label's payload at the
// left, the number in bold beside it and, as chosen, a name, a path and the find's coordinates.
// Everything is drawn in millimetres from the page's top-left corner.
namespace PlaceLabels {

inline constexpr double pageWidthMm = 210;
inline constexpr double pageHeightMm = 297;

// The three label stocks, each an Avery code.
enum class Size { small, medium, large };
inline constexpr Size allSizes[] = {Size::small, Size::medium, Size::large};

struct SizeFacts {
    QString rawValue;
    QString title;
    QString avery;
    int columns;
    int rows;
    double width;
    double height;
    double leftMargin;
    double pitch;
    double topMargin;
    int perSheet() const { return columns * rows; }
};
const SizeFacts& facts(Size size);
// "small", "medium" or "large"; anything else gives nothing.
std::optional<Size> sizeNamed(const QString& rawValue);

struct Label {
    QString payload;
    QString number;
    QString name;
    QString path;
    QString coordinates; // empty on place labels
    bool operator==(const Label&) const = default;
};

struct Options {
    bool name = false;
    bool path = false;
    int startAt = 1; // 1-based, counted across and then down
    Size size = Size::small;
    bool cropMarks = false;
    // The path on one line, cut at its start so that the place's own name stays.
    bool cutPathAtStart = true;
    bool coordinates = false;
    bool operator==(const Options&) const = default;
};

using StopQuestion = std::function<bool()>;

// The label's rectangle at a position (0 for the first, across then down), in millimetres.
QRectF frame(int position, Size size);

// The PDF of the sheets; empty when stopped before a label or when no PDF could be made. `stop` is
// asked under the drawing lock and answers at once.
QByteArray pdf(const std::vector<Label>& labels, const Options& options, const StopQuestion& stop);

// Draws the sheets on a painter set to millimetres from the page's top left; `nextPage` begins a new
// page and answers whether it could. Answers false when stopped or a page could not be begun.
bool drawSheets(QPainter& painter, const std::function<bool()>& nextPage, const std::vector<Label>& labels,
                const Options& options, const StopQuestion& stop);
void drawCropMarks(QPainter& painter, Size size);
void draw(QPainter& painter, const Label& label, const QRectF& rect, const Options& options);

// The text broken greedily at single spaces into at most `limit` lines; the last takes the rest.
std::vector<QString> wrapped(const QString& text, bool bold, double sizeMm, double widthMm, int limit);
// Held while a sheet is drawn: the font engine is not shared safely between threads that draw text
// at the same time. Only drawing is done under it; whatever waits (the catalogue, picture files,
// the window's thread) comes before or after. A thread of the shared pool that waits for it hands
// its place in the pool back meanwhile: the holder's painter spreads its work over that pool, and
// that work must not queue behind threads that wait for the holder.
class DrawingLock {
public:
    void lock();
    bool try_lock();
    void unlock();

private:
    std::mutex mutex_;
};
DrawingLock& drawingLock();
// The typographic width of a line in Helvetica (bold or not) in millimetres.
double textWidth(const QString& text, bool bold, double sizeMm);
// One line of Helvetica with its baseline starting at `baseline`, in a grey level (0 black).
void drawTextLine(QPainter& painter, const QString& text, bool bold, double sizeMm, double grey,
                  QPointF baseline);

// The QR code's modules at level M, top row first, light border included; empty when it cannot be made.
std::vector<std::vector<bool>> qrModules(const QString& payload);

} // namespace PlaceLabels

// The labels of a place, and with `below` of every place under it too, in tree order; none for an
// unknown place.
std::vector<PlaceLabels::Label> placeLabels(const Catalog& catalog, qint64 placeId, bool below);
// One label per live object in the order given; objects missing or in the trash are left out.
std::vector<PlaceLabels::Label> objectLabels(const Catalog& catalog, const std::vector<qint64>& ids);

} // namespace tessarin
