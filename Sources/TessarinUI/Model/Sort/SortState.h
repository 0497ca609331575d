#pragma once

#include "TessarinUI/Model/ModelPart.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class SortModel;
enum class EditTab;

// Where the sort grid stands and how it is moved through: the columns it shows, the row to bring
// into view, the remembered scroll position, the hovered fragment group, the keyboard cursor (reset
// when the query changes) and the click anchor.
class SortState : public ModelPart {
    Q_OBJECT
public:
    enum class Field { gridColumns, scrollTarget, hoveredGroup, colorBrightness, colorPanelOpen };
    Q_ENUM(Field)

    enum class Move { left, right, up, down };
    struct Return {
        qint64 id = 0;
        double delta = 0; // from the row's top edge down to the visible area's top edge
        bool operator==(const Return&) const = default;
    };

    explicit SortState(AppModel& model) : ModelPart(model) {}
    void subscribe() override;

    int gridColumns() const { return gridColumns_; }
    void setGridColumns(int columns);
    std::optional<qint64> scrollTarget() const { return scrollTarget_; }
    void setScrollTarget(std::optional<qint64> id);
    std::optional<Return> sortReturn;
    std::optional<qint64> hoveredGroup() const { return hoveredGroup_; }
    void setHoveredGroup(std::optional<qint64> group);
    // The colour search: the brightness of its wheel (0.85 at every launch) and whether its panel is open.
    double colorBrightness() const { return colorBrightness_; }
    void setColorBrightness(double brightness);
    bool colorPanelOpen() const { return colorPanelOpen_; }
    void setColorPanelOpen(bool open);

    // Click selection: toggles with `extending`, spans from the anchor with `range`.
    void select(qint64 id, bool extending, bool range);
    // Whether a press that would select `id` alone waits for the release: a plain press on one of
    // several selected cards keeps them selected, so that a drag from it takes them all.
    bool selectsOnRelease(qint64 id, bool extending, bool range) const;
    // The arrow keys over the rows in grid order, held at both ends.
    void moveSelection(Move move, bool extending);
    // The object ids of the object rows from `first` to `last`, both included.
    std::set<qint64> objectIDs(int first, int last) const;
    // "tessarin-objects:" and the ids: the whole selection in grid order when `id` is selected.
    QString dragPayload(qint64 id) const;
    // Opens the object in the edit step as the only selection: a reference-card photograph on the
    // Exposure tab, any other on the Measure tab.
    void open(qint64 id);
    // Opens another object while keeping the edit tab and the measure stage's zoom and pan, so that the
    // user walks through objects looking at the same place; the open object is not opened again.
    void stepTo(qint64 id);
    // Opens the object on one tab of the edit step; the measure tab also enters the measuring tools.
    void openOn(qint64 id, EditTab tab);
    // Opens the object on the tab a menu names, choosing any tab but Measure before the object opens:
    // opening it while Measure shows would look for the object of one without a box and store it.
    void openStraightOn(qint64 id, EditTab tab);
    // Groups the selected cards (grid order) as the angles of `hero`.
    void groupSelectionAsAngles(std::optional<qint64> hero);
    void promptCullingNote();

signals:
    void changed(tessarin::SortState::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&SortState::changed, field, slot, std::move(value));
    }
    SortModel& sort() const;
    std::optional<int> rowIndex(qint64 id) const;

    int gridColumns_ = 1;
    std::optional<qint64> scrollTarget_;
    std::optional<qint64> hoveredGroup_;
    double colorBrightness_ = 0.85;
    bool colorPanelOpen_ = false;
    std::optional<int> cursor_;
    std::optional<qint64> anchor_;
};

} // namespace tessarin
