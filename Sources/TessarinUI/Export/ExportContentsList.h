#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportParts.h"

#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>
#include <map>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tessarin {

struct Theme;

// "What is exported": every object of an export plan by file name, in plan order, with the angle
// views, fragment pieces and attachments that travel with it. A group's pieces are listed once, under
// the first of its members the plan holds. A long list scrolls in a box of fixed height. Made once:
// each object's row stays while the plan holds it and is set in place when its lines change, so the
// list keeps where it is scrolled and the focus.
class ExportContentsList : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        ExportItem item;
        // The other plan items of the item's fragment group, in plan order.
        std::vector<ExportItem> pieces;
        bool operator==(const Entry&) const = default;
    };

    ExportContentsList(const Theme& theme, bool isSnapshot, QWidget* parent = nullptr);

    // Shows the plan's files by the objects' names as the target writes them.
    void showPlan(const std::vector<ExportItem>& plan, const std::map<qint64, QString>& names,
                  ExportTarget target);
    // The box a long list scrolls in; hidden while the list is short.
    QScrollArea* scrollArea() const { return scroll_; }

    static std::vector<Entry> entries(const std::vector<ExportItem>& plan);
    // Object lines and the lines of each non-empty section with its heading; the archive takes no
    // angles, so they count as none for it.
    static int lineCount(const std::vector<Entry>& entries, ExportTarget target);
    // The texts of an entry's lines, headings included, as they are shown.
    static QStringList lines(const Entry& entry, const std::map<qint64, QString>& names, ExportTarget target);
    // Decimal units, as file sizes are usually written ("1.5 kB").
    static QString fileSize(qint64 bytes);

private:
    // Puts the rows in the scrolling box or straight in the frame.
    void scrollRows(bool scrolls);

    const Theme& theme_;
    bool isSnapshot_;
    QLabel* heading_ = nullptr;
    QWidget* box_ = nullptr;
    QVBoxLayout* boxLayout_ = nullptr;
    QWidget* rows_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::optional<KeyedRows> entries_;
};

} // namespace tessarin
