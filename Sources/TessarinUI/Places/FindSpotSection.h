#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;

// Where the object was found, as its record keeps it: the place's name and its coordinates.
class FindSpotSection : public QWidget {
public:
    FindSpotSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    QString shownText() const;

private:
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
    QString shown_;
};

} // namespace tessarin
