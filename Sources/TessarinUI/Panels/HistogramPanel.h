#pragma once

#include "TessarinCore/Picture/Histogram.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace tessarin {

class AppModel;
class HistogramPlot;
class Segmented;

// How one object's picture is exposed: its brightness distribution with the colour curves over it,
// and a sentence on the pixels counted, the middle brightness and the clipping. A switch chooses
// the object alone or the whole frame; the choice holds for every object. While shown, it has the
// model read the histogram again whenever the object, the switch, the measure or the calibrated view
// changes; the model keeps the last reading, so it is there again when the panel comes back.
class HistogramPanel : public QWidget {
public:
    static inline const QString objectOnlyKey = QStringLiteral("histogram.objectOnly");

    HistogramPanel(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // The object whose picture is read; none clears the panel's object and starts nothing.
    void setObject(std::optional<qint64> id);
    bool objectOnly() const { return objectOnly_; }
    void setObjectOnly(bool objectOnly);

    // The last reading that completed; kept on screen while a newer one runs.
    const std::optional<Histogram>& histogram() const;
    bool busy() const;
    QString wordsText() const;
    Segmented* modeSwitch() const { return switch_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Key {
        qint64 id = 0;
        bool objectOnly = true;
        qint64 tick = 0;
        bool calibrated = true;
        bool operator==(const Key&) const = default;
    };
    void load();
    void redraw();

    AppModel& model_;
    ViewEnv env_;
    bool objectOnly_;
    std::optional<qint64> id_;
    std::optional<Key> loaded_; // of the reading asked for while shown
    Segmented* switch_;
    HistogramPlot* plot_;
    QLabel* words_;
};

} // namespace tessarin
