#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"

#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
class LinkSearch;

// Whether the object is a fragment, the group of pieces it belongs to, and the search that links
// it with another piece. Refreshing changes only what changed: the mark follows the catalogue, the
// group's rows are made again only when the group changed, and the search keeps what is typed in it.
class FragmentView : public QWidget {
public:
    FragmentView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();

    CheckBox* mark() const { return mark_; }
    // None unless the object is marked as a fragment.
    LinkSearch* search() const { return search_; }
    // The texts of the hint lines and piece rows shown, in order.
    QStringList lines() const;

private:
    QWidget* groupRows(const FragmentGroup& group);
    void showSearch(bool marked, bool grouped);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* stack_;
    CheckBox* mark_;
    QWidget* group_ = nullptr;
    std::optional<FragmentGroup> shownGroup_;
    LinkSearch* search_ = nullptr;
    QLabel* searchHint_ = nullptr;
};

} // namespace tessarin
