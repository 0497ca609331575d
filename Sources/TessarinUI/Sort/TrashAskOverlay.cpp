/*
 * Puts the question about the original files into a centred card and routes every way of leaving
 * it to the question's keep(). It also holds Tab inside the card by moving the focus itself.
 */
#include "TessarinUI/Sort/TrashAskOverlay.h"

#include "TessarinUI/Sort/TrashOriginalsAsk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

namespace tessarin {

TrashAskOverlay::TrashAskOverlay(AppModel& model, int objects, int files, const ViewEnv& env, QWidget* window)
    : CentreCardLayer(env, QStringLiteral("trashAskCard"), window),
      question_(new TrashOriginalsAsk(model, objects, files, env, card())) {
    setObjectName(QStringLiteral("trashAskOverlay"));
    card()->layout()->addWidget(question_);
    // The layout is activated first so that the card has its size from the question before place()
    // runs.
    card()->layout()->activate();
    place();
}

void TrashAskOverlay::takeKeys() {
    question_->setFocus(Qt::PopupFocusReason);
}

void TrashAskOverlay::backdropClicked() {
    question_->keep();
}

void TrashAskOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        question_->keep();
    else
        CentreCardLayer::keyPressEvent(event);
}

// Tab and Shift+Tab go round the question's two buttons, never to the window beneath.
bool TrashAskOverlay::focusNextPrevChild(bool next) {
    const QList<QPushButton*> buttons = question_->findChildren<QPushButton*>();
    if (buttons.isEmpty())
        return true;
    const qsizetype count = buttons.size();
    const qsizetype at = buttons.indexOf(qobject_cast<QPushButton*>(QApplication::focusWidget()));
    // When neither button has the focus, Tab starts at the first and Shift+Tab at the last.
    // Otherwise going back adds count - 1, which keeps the index from turning negative: from 0 of
    // 2, (0 + 1) % 2 gives 1.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    buttons[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace tessarin
