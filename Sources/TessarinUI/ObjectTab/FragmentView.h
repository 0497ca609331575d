#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"

#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
class LinkSearch;
class SheetButton;
struct ObjectPartsFacts;

// Whether the object is a fragment, the group of pieces it belongs to, and the search that links
// it with another piece. New values are set in place: the mark follows the catalogue, each piece's row
// keeps its widgets, its picture and name set on them, and the search keeps what is typed in it.
class FragmentView : public QWidget {
public:
    FragmentView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    FragmentView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
                 QWidget* parent = nullptr);
    void refresh();
    void showFacts(const ObjectPartsFacts& facts);

    CheckBox* mark() const { return mark_; }
    // None unless the object is marked as a fragment.
    LinkSearch* search() const { return marked_ ? search_ : nullptr; }
    // The texts of the hint lines and piece rows shown, in order.
    QStringList lines() const;

private:
    QWidget* pieceRow(const FragmentMember& member);
    void showGroup(const std::optional<FragmentGroup>& group);
    void showSearch(bool marked, bool grouped);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* stack_;
    CheckBox* mark_;
    QWidget* group_;
    QLabel* count_;
    QWidget* pieces_;
    KeyedRows shownPieces_;
    std::vector<FragmentMember> others_;
    bool marked_ = false;
    LinkSearch* search_;
    QLabel* searchHint_;
};

} // namespace tessarin
