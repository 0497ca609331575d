#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportParts.h"

#include <QWidget>
#include <map>

namespace tessarin {

struct Theme;

// "What is exported": every object of an export plan by file name, in plan order, with the angle
// views, fragment pieces and attachments that travel with it. A group's pieces are listed once, under
// the first of its members the plan holds. A long list scrolls in a box of fixed height.
class ExportContentsList : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        ExportItem item;
        // The other plan items of the item's fragment group, in plan order.
        std::vector<ExportItem> pieces;
        bool operator==(const Entry&) const = default;
    };

    ExportContentsList(const std::vector<ExportItem>& plan, const std::map<qint64, QString>& names,
                       ExportTarget target, const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);

    static std::vector<Entry> entries(const std::vector<ExportItem>& plan);
    // Object lines and the lines of each non-empty section with its heading; the archive takes no
    // angles, so they count as none for it.
    static int lineCount(const std::vector<Entry>& entries, ExportTarget target);
    // The texts of an entry's lines, headings included, as they are shown.
    static QStringList lines(const Entry& entry, const std::map<qint64, QString>& names, ExportTarget target);
    // Decimal units, as file sizes are usually written ("1.5 kB").
    static QString fileSize(qint64 bytes);
};

} // namespace tessarin
