#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;

// Where the object stands in the collection's management: its present state as its procedure
// entries add up, then the entries themselves, oldest first.
class CollectionManagementSection : public QWidget {
public:
    CollectionManagementSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();

private:
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
};

} // namespace tessarin
