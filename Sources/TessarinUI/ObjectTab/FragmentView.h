#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
class LinkSearch;

// Whether the object is a fragment, the group of pieces it belongs to, and the search that links
// it with another piece.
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
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
    CheckBox* mark_ = nullptr;
    LinkSearch* search_ = nullptr;
};

} // namespace tessarin
