#pragma once

#include "TessarinCore/Picture/Histogram.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace tessarin {

class AppModel;
class HistogramPlot;
class Segmented;

// How one object's picture is exposed: its brightness distribution with the colour curves over it,
// and a sentence on the pixels counted, the middle brightness and the clipping. A switch chooses
// the object alone or the whole frame; the choice holds for every object.
class HistogramPanel : public QWidget {
public:
    static inline const QString objectOnlyKey = QStringLiteral("histogram.objectOnly");

    HistogramPanel(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // The object whose picture is read; none clears the panel's object and starts nothing.
    void setObject(std::optional<qint64> id);
    bool objectOnly() const { return objectOnly_; }
    void setObjectOnly(bool objectOnly);

    // The last reading that completed; kept on screen while a newer one runs.
    const std::optional<Histogram>& histogram() const { return histogram_; }
    bool busy() const { return busy_; }
    QString wordsText() const;
    Segmented* modeSwitch() const { return switch_; }

private:
    struct Key {
        qint64 id = 0;
        bool objectOnly = true;
        qint64 tick = 0;
        bool operator==(const Key&) const = default;
    };
    void load();
    void redraw();

    AppModel& model_;
    ViewEnv env_;
    bool objectOnly_;
    std::optional<qint64> id_;
    std::optional<Key> loaded_;
    std::optional<Histogram> histogram_;
    bool busy_ = false;
    BackgroundJob reading_;
    Segmented* switch_;
    HistogramPlot* plot_;
    QLabel* words_;
};

} // namespace tessarin
