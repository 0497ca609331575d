#pragma once

#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>
#include <map>
#include <optional>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class AnglePicker;
class LinkSearch;
struct ObjectPartsFacts;

// The Angles section of the Object tab: which side the open picture shows, picked on the plan, and
// the other pictures of its object with their sides, to open, make the hero or detach. New values
// are set in place: the plan keeps the user's choice of plan, each picture's row keeps its widgets,
// and the search keeps what is typed in it.
class AnglesView : public QWidget {
public:
    // The sides offered for the other pictures: the ten views, then "detail".
    static const std::vector<QString>& sideChoices();

    AnglesView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    AnglesView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
               QWidget* parent = nullptr);
    void showFacts(const ObjectPartsFacts& facts);

    const ObjectAngles& group() const { return group_; }
    // The open picture's side, and the sides the other pictures have (first in group order wins).
    std::optional<QString> ownSide() const;
    std::map<QString, QString> takenSides() const;
    bool showsHint() const;
    AnglePicker* picker() const { return picker_; }
    LinkSearch* search() const { return search_; }

private:
    class Row;
    Row* row(const AngleView& view);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    ObjectAngles group_;
    QVBoxLayout* column_;
    QWidget* hint_;
    AnglePicker* picker_;
    QWidget* rows_;
    KeyedRows shown_;
    LinkSearch* search_;
};

} // namespace tessarin
