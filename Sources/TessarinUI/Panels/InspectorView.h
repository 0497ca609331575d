#pragma once

#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class OncePerTurn;
class MiddleElidedLabel;
class SymbolButton;

// The readings of the one object selected in the sort grid, at the foot of the sidebar: its file
// name with a fold button, then what its camera metadata, sizes, dates and private note say. Takes
// no room while no single object is selected there.
class InspectorView : public QWidget {
public:
    static inline const QString foldedKey = QStringLiteral("inspectorFolded");

    InspectorView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // The selected object when the sort grid shows objects and exactly one is selected.
    std::optional<qint64> shown() const;
    bool folded() const { return folded_; }
    void setFolded(bool folded);
    // The greatest height the readings may take before they scroll.
    void setMaxReadingsHeight(int height);
    // Reads the shown object's readings off the window's thread and sets them once they arrive;
    // hides the panel at once while no single object is shown.
    void refresh();
    // Whether a read is on its way.
    bool reading() const;

    SymbolButton* foldButton() const { return foldButton_; }
    QWidget* readings() const { return readings_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The value labels of the readings, made once and set as the readings change.
    struct Values {
        QLabel* camera = nullptr;
        QLabel* lens = nullptr;
        QLabel* profile = nullptr;
        QLabel* depth = nullptr;
        QLabel* pixels = nullptr;
        QLabel* fileSize = nullptr;
        QLabel* fullSize = nullptr;
        QLabel* croppedSize = nullptr;
        QLabel* objectSize = nullptr;
        QLabel* uploaded = nullptr;
        QLabel* modified = nullptr;
    };

    void makeReadings();
    void showDetails();
    // Gives the scrolling readings the height their column needs at the panel's width, at most the
    // greatest height allowed.
    void fitReadings();

    AppModel& model_;
    ViewEnv env_;
    bool folded_;
    int maxReadingsHeight_ = 320;
    std::optional<ObjectDetails> details_;
    BackgroundJob read_;
    OncePerTurn* reading_ = nullptr;
    QVBoxLayout* column_;
    MiddleElidedLabel* title_;
    SymbolButton* foldButton_;
    // The fold button's turn as drawn now, in degrees, while it turns between open and folded.
    qreal chevronTurn_ = 0;
    QWidget* readingsBox_;
    // Fades the readings while they fold or unfold; off otherwise, so they paint directly.
    QGraphicsOpacityEffect* readingsFade_;
    QVBoxLayout* readingsLayout_;
    QWidget* readings_ = nullptr;
    Values values_;
    QLabel* note_ = nullptr;
    QWidget* noteSection_ = nullptr;
};

} // namespace tessarin
