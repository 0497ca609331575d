/*
 * Turns labels into a PDF of A4 sheets. pdf takes the drawing lock, opens writer and painter
 * through beginMillimetrePdf and hands the painter to drawSheets, which gives each label a cell
 * from frame and passes it to draw. draw places the QR code and fits the text beside it with
 * textWidth, wrapped and cutTo; measuring and drawing share labelFont, since a different font in
 * either would break the fit. Once the painter has ended, the finished bytes are adjusted for page
 * size and document information.
 */
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/PlaceLabels/MillimetrePdf.h"
#include "TessarinCore/Pdf/TruePageSize.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace tessarin::PlaceLabels {

namespace {

// Text is set at this pixel size and scaled down to millimetres, so that measuring does not depend
// on the device's resolution.
constexpr double labelFontPixels = 100;

// A number set smaller than this is no longer read at arm's length from a shelf.
constexpr double smallestNumberMm = 2.2;

// Hinting would round glyph shapes to the pixel grid; without it, widths measured at the fixed
// pixel size can be scaled in proportion.
QFont labelFont(bool bold) {
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(int(labelFontPixels));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

const QFontMetricsF& labelMetrics(bool bold) {
    // Sheets are drawn on worker threads too; each thread measures with its own fonts.
    thread_local const QFontMetricsF regular(labelFont(false));
    thread_local const QFontMetricsF heavy(labelFont(true));
    return bold ? heavy : regular;
}

// Text shrunk to fit exactly measures a hair over the width in floating point: such a line fits.
constexpr double fittingToleranceMm = 1e-6;

bool fits(const QString& text, bool bold, double sizeMm, double widthMm) {
    return textWidth(text, bold, sizeMm) <= widthMm + fittingToleranceMm;
}

// Cut with "…" where the line is full, within a word if need be; a line that fits stays whole.
QString cutTo(const QString& text, bool bold, double sizeMm, double widthMm, bool atStart) {
    if (fits(text, bold, sizeMm, widthMm))
        return text;
    // The metrics count in pixels of the fixed font size, so the width is converted first: 30 mm
    // at a text size of 3 mm is 1000 pixels.
    return labelMetrics(bold).elidedText(text, atStart ? Qt::ElideLeft : Qt::ElideRight,
                                         widthMm * labelFontPixels / sizeMm);
}

} // namespace

void drawTextLine(QPainter& painter, const QString& text, bool bold, double sizeMm, double grey,
                  QPointF baseline) {
    // Moving before scaling keeps the baseline in the caller's millimetres. The saved state keeps
    // scale, font and pen from reaching the next line.
    painter.save();
    painter.translate(baseline);
    painter.scale(sizeMm / labelFontPixels, sizeMm / labelFontPixels);
    painter.setFont(labelFont(bold));
    const int level = int(std::lround(grey * 255));
    painter.setPen(QColor(level, level, level));
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

namespace {

// Neighbouring dark modules of a row become one rectangle, so antialiasing cannot leave fine seams
// between them. The modules must not be empty, as the module width is divided by their number.
QPainterPath qrPath(const std::vector<std::vector<bool>>& modules, const QRectF& square) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double module = square.width() / double(modules.size());
    for (size_t row = 0; row < modules.size(); ++row) {
        const auto& line = modules[row];
        size_t column = 0;
        while (column < line.size()) {
            if (!line[column]) {
                ++column;
                continue;
            }
            size_t end = column;
            while (end < line.size() && line[end])
                ++end;
            path.addRect(QRectF(square.left() + module * double(column), square.top() + module * double(row),
                                module * double(end - column), module));
            column = end;
        }
    }
    return path;
}

// A text as wanted, before fitting; draw turns each entry into one or more BlockLines.
struct BlockEntry {
    QString text;
    double size;
    bool bold;
    double grey;
    // An entry of one line shrinks (down to a floor) before it is cut.
    int limit;
};

// A line with its final size, ready to be drawn, though perhaps still to be cut.
struct BlockLine {
    QString text;
    double size;
    bool bold;
    double grey;
};

} // namespace

// The numbers after the three texts are columns, rows, width, height, left margin, pitch and top
// margin. The facts are built once and live until the program ends, so the reference may be kept.
const SizeFacts& facts(Size size) {
    static const SizeFacts small{"small", "Small", "L7651", 5, 13, 38.1, 21.2, 4.75, 40.64, 10.7};
    static const SizeFacts medium{"medium", "Medium", "L7160", 3, 7, 63.5, 38.1, 7.21, 66.04, 15.15};
    static const SizeFacts large{"large", "Large", "L7163", 2, 7, 99.1, 38.1, 4.65, 101.6, 15.15};
    switch (size) {
    case Size::medium:
        return medium;
    case Size::large:
        return large;
    case Size::small:
        break;
    }
    return small;
}

std::optional<Size> sizeNamed(const QString& rawValue) {
    for (Size size : allSizes)
        if (facts(size).rawValue == rawValue)
            return size;
    return std::nullopt;
}

// Columns are a pitch apart, while rows touch and are a height apart. Position 7 on small labels
// is column 2 of row 1: left 4.75 + 2 × 40.64 = 86.03, top 10.7 + 21.2 = 31.9.
QRectF frame(int position, Size size) {
    const SizeFacts& f = facts(size);
    return QRectF(f.leftMargin + f.pitch * (position % f.columns),
                  f.topMargin + f.height * (position / f.columns), f.width, f.height);
}

double textWidth(const QString& text, bool bold, double sizeMm) {
    return labelMetrics(bold).horizontalAdvance(text) * sizeMm / labelFontPixels;
}

std::vector<QString> wrapped(const QString& text, bool bold, double sizeMm, double widthMm, int limit) {
    if (limit < 2 || textWidth(text, bold, sizeMm) <= widthMm)
        return {text};
    std::vector<QString> lines;
    QString current;
    bool stoppedEarly = false;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A word wider than the line is still taken when the line is empty; otherwise an empty
        // line would be pushed before it.
        if (current.isEmpty() || textWidth(candidate, bold, sizeMm) <= widthMm) {
            current = candidate;
            continue;
        }
        lines.push_back(current);
        // Only the last line is left, so the remaining text goes there unbroken, even if it is
        // wider than widthMm; draw cuts it.
        if (int(lines.size()) == limit - 1) {
            stoppedEarly = true;
            break;
        }
        current = word;
    }
    if (!stoppedEarly) {
        lines.push_back(current);
        return lines;
    }
    // Each finished line counts with the space that ended it. After "Magazin Nord" that is 13, and
    // the rest of "Magazin Nord Regal" starts at "Regal".
    qsizetype covered = 0;
    for (const QString& line : lines)
        covered += line.size() + 1;
    QString rest = text.mid(std::min(covered, text.size()));
    // Trimming stops at a line feed, which trimmed() would remove as well.
    while (!rest.isEmpty() && rest.front().isSpace() && rest.front() != QLatin1Char('\n'))
        rest.remove(0, 1);
    while (!rest.isEmpty() && rest.back().isSpace() && rest.back() != QLatin1Char('\n'))
        rest.chop(1);
    lines.push_back(rest);
    return lines;
}

std::vector<std::vector<bool>> qrModules(const QString& payload) {
    try {
        // Level 3 of zxing's 0–8 scale is error correction M.
        const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                            .setEncoding(ZXing::CharacterSet::UTF8)
                                            .setEccLevel(3)
                                            .setMargin(1)
                                            .encode(payload.toStdString(), 0, 0);
        // Asking for 0 by 0 gives one cell per module instead of an enlarged picture. The smallest
        // code, 21 modules wide, comes back as 23 cells with its border.
        std::vector<std::vector<bool>> modules(size_t(matrix.height()),
                                               std::vector<bool>(size_t(matrix.width())));
        for (int y = 0; y < matrix.height(); ++y)
            for (int x = 0; x < matrix.width(); ++x)
                modules[size_t(y)][size_t(x)] = matrix.get(x, y);
        return modules;
    } catch (const std::exception&) {
        // A payload too long for any code gives a label without one.
        return {};
    }
}

// Draws short lines at the label edges, only outside the block of labels, so that nothing is
// printed on a label itself.
void drawCropMarks(QPainter& painter, Size size) {
    const SizeFacts& f = facts(size);
    const QRectF first = frame(0, size);
    const QRectF last = frame(f.perSheet() - 1, size);
    std::vector<double> xs, ys;
    for (int column = 0; column < f.columns; ++column) {
        const QRectF r = frame(column, size);
        xs.push_back(r.left());
        xs.push_back(r.right());
    }
    for (int row = 0; row < f.rows; ++row) {
        const QRectF r = frame(row * f.columns, size);
        ys.push_back(r.top());
        ys.push_back(r.bottom());
    }
    // Touching rows give the same edge twice, computed by different sums, so edges are compared
    // with a tolerance. Sorting must come first because unique compares neighbours only.
    const auto distinct = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end(),
                                 [](double a, double b) { return std::abs(a - b) < 1e-9; }),
                     values.end());
    };
    distinct(xs);
    distinct(ys);
    QPainterPath marks;
    const auto line = [&marks](QPointF from, QPointF to) {
        marks.moveTo(from);
        marks.lineTo(to);
    };
    // A mark runs from 6 mm to 1 mm outside the block but stays 0.5 mm inside the page. On small
    // sheets, with a left margin of 4.75 mm, the left marks therefore run from 0.5 to 3.75.
    for (double x : xs) {
        line({x, std::max(first.top() - 6, 0.5)}, {x, first.top() - 1});
        line({x, last.bottom() + 1}, {x, std::min(last.bottom() + 6, pageHeightMm - 0.5)});
    }
    for (double y : ys) {
        line({std::max(first.left() - 6, 0.5), y}, {first.left() - 1, y});
        line({last.right() + 1, y}, {std::min(last.right() + 6, pageWidthMm - 0.5), y});
    }
    painter.save();
    // The width is in millimetres, and flat caps keep the marks from reaching past their ends.
    QPen pen(Qt::black, 0.12);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(marks);
    painter.restore();
}

void draw(QPainter& painter, const Label& label, const QRectF& rect, const Options& options) {
    // The code's side sets the scale of everything else: u is 1 on small labels and 29 / 15, about
    // 1.93, on the others. The code is centred in height, and the same inset is used at the left.
    const double q = options.size == Size::small ? 15 : 29;
    const double u = q / 15;
    const double inset = (rect.height() - q) / 2;
    const QRectF square(rect.left() + inset, rect.top() + inset, q, q);
    const auto modules = qrModules(label.payload);
    // Without a code its square stays blank and the text keeps its place.
    if (!modules.empty()) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPath(qrPath(modules, square));
        painter.restore();
    }
    // On a small label the inset is 3.1, so the text starts 19.9 mm from the label's left edge and
    // has 17 mm of width.
    const double x = square.right() + 1.8 * u;
    const double w = rect.right() - x - 1.2 * u;

    // With neither name nor path the number stands alone and larger, and coordinates are not
    // drawn. A number 20 mm wide at 4.6 shrinks to 4.6 × 17 / 20 = 3.91 on a small label; one that
    // would need less than the smallest size is cut instead.
    if (!options.name && !options.path) {
        double size = 4.6 * u;
        const double width = textWidth(label.number, true, size);
        if (width > w)
            size = std::max(size * w / width, smallestNumberMm);
        drawTextLine(painter, cutTo(label.number, true, size, w, false), true, size, 0,
                     QPointF(x, rect.center().y() + 0.35 * size));
        return;
    }

    std::vector<BlockEntry> entries{{label.number, 3.4 * u, true, 0, 1}};
    if (options.name && !label.name.isEmpty())
        entries.push_back({label.name, 2.5 * u, false, 0, 2});
    if (options.path && !label.path.isEmpty())
        entries.push_back({label.path, 1.9 * u, false, 0.35, options.cutPathAtStart ? 1 : 2});
    if (options.coordinates && !label.coordinates.isEmpty())
        entries.push_back({label.coordinates, 1.9 * u, false, 0.35, 1});

    std::vector<BlockLine> block;
    // The whole block is laid out again at smaller scales until it fits beside the code. The
    // fullest one, with six lines, starts 18.05 u high against 15 u and fits at step 3, where the
    // scale is 0.82. The lower bound ends the loop in any case.
    for (int step = 0;; ++step) {
        const double scale = 1 - 0.06 * step;
        block.clear();
        double height = 0;
        for (const BlockEntry& entry : entries) {
            double size = scale * entry.size;
            // A single line may shrink to 0.62 of its size at this step; if that is not enough,
            // cutTo shortens it when drawn.
            if (entry.limit == 1) {
                const double width = textWidth(entry.text, entry.bold, size);
                if (width > w)
                    size = std::max(size * w / width, 0.62 * size);
            }
            for (const QString& text : wrapped(entry.text, entry.bold, size, w, entry.limit)) {
                block.push_back({text, size, entry.bold, entry.grey});
                height += 1.28 * size;
            }
        }
        if (height <= q || scale <= 0.55)
            break;
    }
    double top = square.top();
    for (const BlockLine& line : block) {
        // 1.05 above the baseline and 0.23 below add up to the 1.28 counted per line while
        // fitting; the three numbers must change together.
        const double baseline = top + 1.05 * line.size;
        drawTextLine(painter, cutTo(line.text, line.bold, line.size, w, options.cutPathAtStart), line.bold,
                     line.size, line.grey, QPointF(x, baseline));
        top = baseline + 0.23 * line.size;
    }
}

bool drawSheets(QPainter& painter, const std::function<bool()>& nextPage, const std::vector<Label>& labels,
                const Options& options, const StopQuestion& stop) {
    const int perSheet = facts(options.size).perSheet();
    // A start outside the sheet is brought to its nearest end: on small labels 0 gives the first
    // position and 70 the last, index 64. Later sheets start at the first position.
    int position = std::max(0, std::min(options.startAt - 1, perSheet - 1));
    bool pageOpen = false;
    bool firstPage = true;
    for (const Label& label : labels) {
        if (stop && stop())
            return false;
        if (!pageOpen) {
            // The painter already stands on the first page, so a new one is requested only for
            // later sheets.
            if (!firstPage && !nextPage())
                return false;
            firstPage = false;
            pageOpen = true;
            if (options.cropMarks)
                drawCropMarks(painter, options.size);
        }
        draw(painter, label, frame(position, options.size), options);
        // A full sheet is only marked as closed; the next page waits for another label. 65 small
        // labels from position 1 thus give one page, with no blank one after it.
        if (++position == perSheet) {
            position = 0;
            pageOpen = false;
        }
    }
    return true;
}

// Takes a free lock at once and touches the pool only if it has to wait. The lock is not
// recursive: a thread that holds it must not call pdf, which takes it again.
void DrawingLock::lock() {
    if (mutex_.try_lock())
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    // A thread from outside the pool has no place to give back, and releasing one would let the
    // pool run an extra thread.
    if (!pool->contains(QThread::currentThread())) {
        mutex_.lock();
        return;
    }
    pool->releaseThread();
    // The guard runs on leaving the function, after the lock is taken, and also if locking throws,
    // so the pool's count is restored.
    const auto placeTakenBack = qScopeGuard([pool] { pool->reserveThread(); });
    mutex_.lock();
}

bool DrawingLock::try_lock() {
    return mutex_.try_lock();
}

void DrawingLock::unlock() {
    mutex_.unlock();
}

DrawingLock& drawingLock() {
    // One lock serves the whole process; the language makes its first creation safe between
    // threads.
    static DrawingLock lock;
    return lock;
}

QByteArray pdf(const std::vector<Label>& labels, const Options& options, const StopQuestion& stop) {
    // No labels, no sheets: QPdfWriter would end on a blank page.
    if (labels.empty())
        return pagelessPdf(QPageSize(QPageSize::A4).size(QPageSize::Millimeter));
    const std::lock_guard drawing(drawingLock());
    QByteArray bytes;
    {
        // The inner scope destroys painter, writer and buffer, in that order, before the bytes are
        // changed below.
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return {};
        QPdfWriter writer(&buffer);
        QPainter painter;
        if (!beginMillimetrePdf(writer, painter, QPageSize(QPageSize::A4)))
            return {};
        painter.setRenderHint(QPainter::Antialiasing);
        if (!drawSheets(
                painter, [&writer] { return writer.newPage(); }, labels, options, stop))
            return {};
        // Ending the painter completes the PDF; the cross-reference table and trailer are needed
        // by the steps that follow.
        painter.end();
    }
    // If either adjustment fails, only a warning is logged, and the sheets are still returned.
    if (!TruePageSize::setMediaBoxes(bytes, QPageSize(QPageSize::A4).size(QPageSize::Millimeter)))
        qCWarning(logCatalog) << "The label sheet keeps Qt's rounded page size";
    if (!clearDocumentInfo(bytes))
        qCWarning(logCatalog) << "The label sheet keeps Qt's document information";
    return bytes;
}

} // namespace tessarin::PlaceLabels
