#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Panels/FilmstripLists.h"

#include <QWidget>
#include <map>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QPropertyAnimation;

namespace tessarin {

class AppModel;
class FilmstripRow;
class FilmstripScroll;
class OncePerTurn;

// The foldable strip of thumbnails under the open object in the edit step: tabs choose the listing the
// object was opened from, its fragment group or its sides, and a click on a thumbnail steps to that
// object keeping the edit tab and the measure stage's zoom. It follows the model's open object; the
// fold is the user's, kept over restarts, and the tab its own.
class Filmstrip : public QWidget {
public:
    Filmstrip(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    StripTab tab() const { return tab_; }
    bool isOpen() const;
    // A click on a tab: the current one folds or unfolds the strip, another is chosen and unfolds it.
    void clickTab(StripTab tab);
    // The tabs in the row, in order.
    std::vector<StripTab> offeredTabs() const;
    QAbstractButton* tabButton(StripTab tab) const;
    // The objects the row shows, in order.
    std::vector<qint64> shownIds() const;
    // The horizontal scroll of the row, in points.
    int scrollOffset() const;
    // Where a thumbnail lies in the row's own coordinates.
    QRect thumbRect(qint64 id) const;
    // A click on a thumbnail.
    void clickThumb(qint64 id);
    // Whether the open object's pieces and sides are on their way.
    bool reading() const;

private:
    void refresh();
    void readGroups();
    void showLists();
    void showTabs();
    // Brings the open object's thumbnail to the middle of the row.
    void centreOpenObject(bool animated);

    AppModel& model_;
    ViewEnv env_;
    StripTab tab_ = StripTab::listing;
    // The object whose pieces and sides are asked for, and the one they are shown for.
    std::optional<qint64> readFor_;
    std::optional<qint64> shownObject_;
    StripLists lists_;
    BackgroundJob read_;
    QWidget* tabRow_;
    QHBoxLayout* tabLine_;
    std::map<StripTab, QAbstractButton*> tabs_;
    QWidget* hairline_;
    FilmstripScroll* scroll_;
    FilmstripRow* row_;
    QPropertyAnimation* scrolling_;
    OncePerTurn* refreshing_;
    OncePerTurn* regrouping_;
};

} // namespace tessarin
