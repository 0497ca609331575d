#pragma once

#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Sort/SortListRow.h"

#include <QAbstractScrollArea>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace tessarin {

class AppModel;
class Catalog;
class LazyPicture;
class OncePerTurn;
struct GridRow;

// The list form of the Sort step: a header of column titles over one painted widget in its own
// scroll area. Only the rows in view are painted, read their notes and sizes and ask for pictures;
// what scrolled away is dropped, so a list of any length costs what one screenful costs.
class SortList : public QAbstractScrollArea {
public:
    static constexpr int headerHeight = 28;
    static constexpr double pitch = SortListRow::height + 1; // a row and its hairline

    SortList(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~SortList() override;

    // The select-all box: how many cards are selected, and its tooltip.
    enum class AllBox { none, some, all };
    AllBox allBox() const;
    QString allBoxTooltip() const;
    void toggleAll();

    // The first and one past the last row index in view.
    std::pair<int, int> visibleRange() const;
    std::optional<int> indexAt(QPoint viewportPoint) const;
    int scrollOffset() const;
    void scrollToOffset(int y);
    void reveal(qint64 rowId);
    // What row `index` shows now, its row-local reads included.
    SortListRow::Input input(int index);
    std::size_t rowsHeld() const { return local_.size(); }
    // Every row painted at once with its header, pictures decoded on the spot, for a still picture.
    QImage snapshot(int width);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    class Header;
    struct RowLocal {
        QString notesKey;
        std::vector<QString> notes;
        std::optional<ObjectSizeMm> size;
        bool sizeRead = false;
        std::unique_ptr<LazyPicture> lazy;
        qint64 source = 0;
        QImage scaled;
    };
    // What the catalogue is asked of a row: its notes (for the notes key given), its size, or both.
    struct RowAsk {
        qint64 id = 0;
        QString notesKey;
        bool notes = false;
        bool size = false;
    };
    struct RowRead {
        qint64 id = 0;
        // Empty when the notes were not asked for.
        QString notesKey;
        std::vector<QString> notes;
        std::optional<ObjectSizeMm> size;
        bool sizeAsked = false;
    };
    static std::vector<RowRead> readRows(const Catalog& catalog, const std::vector<RowAsk>& asks);
    void readWanted();
    void take(std::vector<RowRead> reads);
    void relayout();
    void paintRows(QPainter& painter, int first, int last, double top, double width, bool eager);
    RowLocal& local(const ObjectCard& card);
    QImage thumbnailFor(qint64 rowId, const std::optional<QString>& stored, bool eager);
    void dropOutside(int first, int last);

    AppModel& model_;
    ViewEnv env_;
    Header* header_;
    std::map<qint64, RowLocal> local_;
    // The rows whose notes or size the next read asks for, and those asked for and not yet back.
    std::map<qint64, RowAsk> wanted_;
    std::set<qint64> asked_;
    OncePerTurn* rowReading_;
    std::optional<int> hovered_;
    std::optional<QPoint> pressAt_;
    std::optional<qint64> pressedId_;
    // A plain press on one of several selected rows: it alone is selected on release, not on a drag.
    std::optional<qint64> selectOnRelease_;
    PointedTooltip tooltip_;
};

} // namespace tessarin
