#pragma once

#include "TessarinUI/Kit/LightboxBackdrop.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

namespace tessarin {

// A card centred over the whole window on a blurred backdrop that takes every click, so nothing
// beneath can be used while it shows. The card is drawn on the plate colour with rounded corners
// and a soft shadow; its content is laid in card() by the owner.
class CentreCardLayer : public BackdropLayer {
public:
    // `cardName` names the card for its style sheet and for finding it.
    CentreCardLayer(const ViewEnv& env, const QString& cardName, QWidget* window);

    QWidget* card() const { return card_; }

protected:
    // Centres the card at its size hint.
    void place() override;

private:
    QWidget* card_;
};

} // namespace tessarin
