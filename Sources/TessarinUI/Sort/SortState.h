#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class AppModel;

// Where the sort grid stands and how it is moved through: the columns it shows, the row to bring
// into view, the remembered scroll position, the hovered fragment group, the keyboard cursor (reset
// when the query changes) and the click anchor. Lives with
// the model (as its child) and announces changes once per turn of the event loop.
class SortState : public QObject {
    Q_OBJECT
public:
    enum class Move { left, right, up, down };
    struct Return {
        qint64 id = 0;
        double delta = 0; // from the row's top edge down to the visible area's top edge
        bool operator==(const Return&) const = default;
    };

    static SortState& of(AppModel& model);

    int gridColumns() const { return gridColumns_; }
    void setGridColumns(int columns);
    std::optional<qint64> scrollTarget() const { return scrollTarget_; }
    void setScrollTarget(std::optional<qint64> id);
    std::optional<Return> sortReturn;
    std::optional<qint64> hoveredGroup() const { return hoveredGroup_; }
    void setHoveredGroup(std::optional<qint64> group);
    bool sortAsList() const;
    // Also remembered in the user defaults under "sortAsList".
    void setSortAsList(bool on);

    // Click selection: toggles with `extending`, spans from the anchor with `range`.
    void select(qint64 id, bool extending, bool range);
    // The arrow keys over the rows in grid order, held at both ends.
    void moveSelection(Move move, bool extending);
    // The object ids of the object rows from `first` to `last`, both included.
    std::set<qint64> objectIDs(int first, int last) const;
    // "tessarin-objects:" and the ids: the whole selection in grid order when `id` is selected.
    QString dragPayload(qint64 id) const;
    // Opens the object in the edit step as the only selection.
    void open(qint64 id);
    // Groups the selected cards (grid order) as the angles of `hero`.
    void groupSelectionAsAngles(std::optional<qint64> hero);
    void promptCullingNote();

signals:
    void changed();

private:
    explicit SortState(AppModel& model);
    std::optional<int> rowIndex(qint64 id) const;
    void announce();

    AppModel& model_;
    int gridColumns_ = 1;
    std::optional<qint64> scrollTarget_;
    std::optional<qint64> hoveredGroup_;
    std::optional<int> cursor_;
    std::optional<qint64> anchor_;
    std::optional<bool> sortAsList_;
    bool announceScheduled_ = false;
};

} // namespace tessarin
