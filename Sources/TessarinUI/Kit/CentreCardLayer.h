#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

namespace tessarin {

class WindowBlur;

// A card centred over the whole window on a blurred backdrop that takes every click, so nothing
// beneath can be used while it shows. The card is drawn on the plate colour with rounded corners
// and a soft shadow; its content is laid in card() by the owner.
class CentreCardLayer : public QWidget {
public:
    // `cardName` names the card for its style sheet and for finding it.
    CentreCardLayer(const ViewEnv& env, const QString& cardName, QWidget* window);

    QWidget* card() const { return card_; }

protected:
    WindowBlur* backdrop() const { return backdrop_; }
    // A press and a release both beside the card.
    virtual void backdropClicked() {}
    // Centres the card at its size hint.
    void place();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onBackdrop(const QPoint& point) const;

    WindowBlur* backdrop_;
    QWidget* card_;
    bool pressedOnBackdrop_ = false;
};

} // namespace tessarin
