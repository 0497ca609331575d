#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <vector>

class QLabel;
class QScrollArea;

namespace tessarin {

class AppModel;

// Opens the sheet that groups `ids` as the angles of one object, proposing `main` as the main angle.
void presentTreatAsAngles(AppModel& model, const std::vector<qint64>& ids, qint64 main);

// The chosen photographs as tiles; a click chooses the main angle, "Treat as Angles" groups them.
class TreatAsAnglesSheet : public QWidget {
public:
    static constexpr int tileSide = 132;
    static constexpr int gap = 12;
    static constexpr int rowHeight = 164;
    static int columnsFor(int count);
    static int gridHeightFor(int count);

    TreatAsAnglesSheet(AppModel& model, std::vector<qint64> ids, qint64 main, const ViewEnv& env,
                       LightboxClose close, QWidget* parent = nullptr);

    qint64 main() const { return main_; }
    const std::vector<ObjectCard>& shownCards() const { return cards_; }
    QString title() const;
    // The tooltip of the tile of `id`.
    QString tileTooltip(qint64 id) const;
    void chooseMain(qint64 id);
    void treat();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Tiles;
    // The cards of `ids_` on the grid as it is now, and everything drawn from them.
    void readCards();
    AppModel& model_;
    std::vector<qint64> ids_;
    qint64 main_;
    ViewEnv env_;
    LightboxClose close_;
    std::vector<ObjectCard> cards_; // follows the grid, which may be read again while the sheet is up
    QLabel* heading_;
    QScrollArea* scroller_;
    Tiles* tiles_;
};

} // namespace tessarin
