#pragma once

#include "TessarinUI/Kit/CentreCardLayer.h"
#include "TessarinUI/Kit/ViewEnv.h"

namespace tessarin {

class AppModel;
class ImportProgressCard;
class ImportSheetView;
class OncePerTurn;

// The centred import card over the whole window: the progress card while an import runs, else the
// import sheet while it is open. The blurred backdrop takes every click; a click on it closes the
// sheet unless files are being dragged, and files dropped on it wait for the open collection.
class ImportOverlay : public CentreCardLayer {
public:
    ImportOverlay(AppModel& model, const ViewEnv& env, QWidget* window);

    // Whether the model asks for the overlay at all.
    static bool isWanted(const AppModel& model);
    // Shows what the model holds now, in place.
    void refresh();

    // Gives the keys to the card: to a place of the sheet, else to the overlay, which holds them
    // while an import runs.
    void takeKeys();

    ImportSheetView* sheet() const;
    ImportProgressCard* progressCard() const;

protected:
    void backdropClicked() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The card's content that shows, if any.
    QWidget* shown() const;

    AppModel& model_;
    ViewEnv env_;
    ImportProgressCard* progress_ = nullptr;
    ImportSheetView* sheet_ = nullptr;
};

} // namespace tessarin
