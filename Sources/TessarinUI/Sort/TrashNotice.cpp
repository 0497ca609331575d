/*
 * Announces how many objects were just moved to the trash and offers to undo the move or dismiss
 * the message. The strip only keeps its text up to date; the view around it decides when it shows.
 * Both buttons hand their work to a model and then return the keyboard to the parent widget.
 */
#include "TessarinUI/Sort/TrashNotice.h"

#include "TessarinCatalog/Library/LibraryTrash.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tessarin {

TrashNotice::TrashNotice(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    const Theme& theme = env_.colors();
    setFixedHeight(36);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    text_ = new QLabel(this);
    text_->setFont(Fonts::system(12));
    restyle(text_,
            [this, &theme] { text_->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name())); });
    row->addWidget(text_);
    undo_ = new QPushButton(QStringLiteral("Undo"), this);
    undo_->setFlat(true);
    undo_->setCursor(Qt::PointingHandCursor);
    undo_->setFont(Fonts::system(12, QFont::DemiBold));
    restyle(undo_, [this, &theme] {
        undo_->setStyleSheet(QStringLiteral("color: %1; border: none; padding: 0").arg(theme.accent.name()));
    });
    row->addWidget(undo_);
    row->addStretch(1);
    close_ = new SymbolButton(QStringLiteral("xmark"), 10, QSize(20, 20), theme, this);
    close_->setColor(&Theme::stone);
    row->addWidget(close_);
    // A click on the strip leaves the keys with the view it stands in, so Delete and the ratings
    // act on the grid again at once: a button holding them would hide with the strip and take the
    // keys away with it.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(undo_), static_cast<QAbstractButton*>(close_)})
        button->setFocusPolicy(Qt::NoFocus);
    // The buttons refuse focus, but the keys may have been elsewhere before the click, so the
    // parent is given them explicitly. A parent that already has them is left alone, and a strip
    // without a parent does nothing.
    const auto keysBack = [this] {
        if (parentWidget() && !parentWidget()->hasFocus())
            parentWidget()->setFocus(Qt::OtherFocusReason);
    };
    connect(undo_, &QPushButton::clicked, this, [this, keysBack] {
        undo();
        keysBack();
    });
    connect(close_, &QAbstractButton::clicked, this, [this, keysBack] {
        dismiss();
        keysBack();
    });
    refreshOnFields(this, [this] { refresh(); }, model_.part<TrashModel>(), {TrashModel::Field::lastTrashed});
    refresh();
}

// One object reads "1 object moved to the trash", two read "2 objects". The days come from the
// catalog's trashHorizonDays constant, so the sentence follows it if it changes.
QString TrashNotice::text() const {
    const qsizetype n = qsizetype(model_.part<TrashModel>().trash().lastTrashed.size());
    return QStringLiteral("%1 %2 moved to the trash. Emptied after %3 days.")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("object") : QStringLiteral("objects"))
        .arg(trashHorizonDays);
}

QAbstractButton* TrashNotice::closeButton() const {
    return close_;
}

void TrashNotice::undo() {
    model_.part<UndoModel>().undoTrash();
}

void TrashNotice::dismiss() {
    model_.part<TrashModel>().dismissTrashNotice();
}

// This also runs when the last move is cleared, and the text then counts 0 objects.
void TrashNotice::refresh() {
    text_->setText(text());
}

// The colour is looked up at each paint, so a repaint is enough to pick up a changed one.
void TrashNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), env_.colors().chosen);
}

} // namespace tessarin
