#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// What the user chooses for a contact sheet; lengths are millimetres on the paper.
struct ContactSheetField {
    QString key;
    QString label;
    bool operator==(const ContactSheetField&) const = default;
};

struct ContactSheetOptions {
    enum class Paper { a4Portrait, a4Landscape, letterPortrait, letterLandscape, a3Portrait, a3Landscape };
    static constexpr Paper allPapers[] = {Paper::a4Portrait,      Paper::a4Landscape, Paper::letterPortrait,
                                          Paper::letterLandscape, Paper::a3Portrait,  Paper::a3Landscape};
    // The stored form ("a4Portrait", …), the title shown ("A4, upright", …) and width × height in mm.
    static QString rawValue(Paper paper);
    static QString title(Paper paper);
    static std::pair<double, double> sizeMm(Paper paper);
    static std::optional<Paper> paperNamed(const QString& rawValue);

    Paper paper = Paper::a4Portrait;
    int columns = 4;
    int rows = 0; // 0 or less: as many as fit
    std::optional<QString> heading;
    bool filename = true;
    std::vector<ContactSheetField> fields;
    bool measurements = true;
    bool place = false;
    bool marks = false;
    bool pageNumbers = true;

    int captionLines() const;
    bool operator==(const ContactSheetOptions&) const = default;
};

// The page geometry of a sheet of `count` objects.
struct ContactSheetLayout {
    static constexpr double margin = 14;
    static constexpr double gutter = 4;
    static constexpr double lineHeight = 3.4;

    ContactSheetLayout(const ContactSheetOptions& options, int count);

    double paperW = 0, paperH = 0;
    int columns = 1;
    int rows = 1;
    int perPage = 1;
    int pages = 1;
    double frame = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    double captionHeight = 0;
    double headingHeight = 0;
    double footerHeight = 0;
    double contentTop = 0;
    bool tight = false;
    int fittedRows = 1;
};

} // namespace tessarin
