/*
 * Works out the millimetre geometry of a contact sheet from its options and the number of objects.
 * One table gives each paper its stored name, title and size; the constructor takes the size, sets
 * aside margins, heading and footer, and divides the rest into columns and rows. Later changes to
 * the options do not reach a finished layout.
 */
#include "TessarinCatalog/ContactSheet/ContactSheetLayout.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

struct PaperFacts {
    const char* raw;
    const char* title;
    double width;
    double height;
};

const PaperFacts& paperFacts(ContactSheetOptions::Paper paper) {
    // The rows stand in the order of the Paper enumerators, because the enumerator's value is the
    // index and nothing checks it.
    static const PaperFacts table[] = {{"a4Portrait", "A4, upright", 210, 297},
                                       {"a4Landscape", "A4, on its side", 297, 210},
                                       {"letterPortrait", "US Letter, upright", 215.9, 279.4},
                                       {"letterLandscape", "US Letter, on its side", 279.4, 215.9},
                                       {"a3Portrait", "A3, upright", 297, 420},
                                       {"a3Landscape", "A3, on its side", 420, 297}};
    return table[int(paper)];
}

} // namespace

QString ContactSheetOptions::rawValue(Paper paper) {
    return QString::fromLatin1(paperFacts(paper).raw);
}

QString ContactSheetOptions::title(Paper paper) {
    return QString::fromLatin1(paperFacts(paper).title);
}

std::pair<double, double> ContactSheetOptions::sizeMm(Paper paper) {
    return {paperFacts(paper).width, paperFacts(paper).height};
}

std::optional<ContactSheetOptions::Paper> ContactSheetOptions::paperNamed(const QString& rawValue) {
    for (Paper paper : allPapers)
        if (ContactSheetOptions::rawValue(paper) == rawValue)
            return paper;
    return std::nullopt;
}

int ContactSheetOptions::captionLines() const {
    return int(fields.size()) + int(filename) + int(measurements) + int(place) + int(marks);
}

ContactSheetLayout::ContactSheetLayout(const ContactSheetOptions& options, int count) {
    std::tie(paperW, paperH) = ContactSheetOptions::sizeMm(options.paper);
    const int lines = options.captionLines();
    captionHeight = lines > 0 ? lines * lineHeight + 1 : 0;
    headingHeight = options.heading ? 15 : 0;
    footerHeight = options.pageNumbers ? 8 : 0;
    contentTop = headingHeight + margin;
    const double available = paperH - contentTop - margin - footerHeight;
    columns = std::clamp(options.columns, 1, 8);
    cellWidth = (paperW - 2 * margin) / columns;
    const double widest = cellWidth - gutter;
    // With the default options on upright A4, 261 mm are available and a cell needs 7.8 + 41.5 + 4
    // = 53.3 mm, so 4 rows fit.
    fittedRows = std::max(1, int(available / (captionHeight + widest + gutter)));
    rows = options.rows >= 1 ? options.rows : fittedRows;
    perPage = std::max(1, columns * rows);
    // Rounds up: 17 objects at 16 per page give 2 pages. An empty sheet still has one.
    pages = (std::max(count, 1) + perPage - 1) / perPage;
    const double tallest = available / rows - captionHeight - gutter;
    tight = tallest < widest;
    // The picture frame is square, so the smaller of height and width decides, but never below 6
    // mm.
    frame = std::max(std::min(tallest, widest), 6.0);
    cellHeight = captionHeight + frame + gutter;
}

} // namespace tessarin
