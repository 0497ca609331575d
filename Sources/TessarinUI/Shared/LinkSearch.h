#pragma once

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>
#include <set>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace tessarin {

class AppModel;

// A search for another object of the library to link with. Typing or Return opens the list of the
// first eight matches (the newest objects for an empty text), without the object itself and the ones
// left out, each with its thumbnail, or "No matches"; choosing one hands it to `pick`, empties the
// field and closes the list.
class LinkSearch : public QWidget {
public:
    LinkSearch(AppModel& model, qint64 id, const QString& placeholder, std::set<qint64> leaveOut,
               std::function<void(const LinkTarget&)> pick, const ViewEnv& env = ViewEnv{},
               QWidget* parent = nullptr);

    static constexpr int shownAtMost = 8;
    // None in a snapshot.
    QLineEdit* field() const { return field_; }
    bool isOpen() const { return open_; }
    const std::vector<LinkTarget>& matches() const { return matches_; }
    bool showsNoMatches() const;
    void choose(int index);
    // The owner's words and exclusions may change while the user types: neither touches the text,
    // and an open list is searched again without the objects now left out.
    void setPlaceholder(const QString& text);
    void setLeaveOut(std::set<qint64> leaveOut);
    // What Return does.
    void openList();

private:
    void search();

    AppModel& model_;
    qint64 id_;
    std::set<qint64> leaveOut_;
    std::function<void(const LinkTarget&)> pick_;
    ViewEnv env_;
    QLineEdit* field_ = nullptr;
    QLineEdit* still_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* column_;
    std::vector<LinkTarget> matches_;
    bool open_ = false;
    bool clearing_ = false;
};

} // namespace tessarin
