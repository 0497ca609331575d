#include "TessarinUI/Shared/CommitField.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace tessarin {

// The editor reports Return and the loss of focus to its field; its own handlers never run while it
// is being destroyed, so a field that goes away reports nothing.
class CommitField::Line : public QLineEdit {
public:
    Line(CommitField& owner) : QLineEdit(&owner), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            owner_.commitDraft();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        owner_.inMenu_ = false;
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // The editor's own right-click menu takes the focus only for a moment: the user is still in
        // the field, and a commit now would write under the open menu. Any other taker of the keys,
        // a sheet or a card over the window among them, ends the editing.
        owner_.inMenu_ = menu_ && QApplication::activePopupWidget() == menu_;
        if (!owner_.inMenu_)
            owner_.commitDraft();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        menu_ = createStandardContextMenu();
        menu_->setAttribute(Qt::WA_DeleteOnClose);
        menu_->popup(event->globalPos());
    }

private:
    CommitField& owner_;
    QPointer<QMenu> menu_;
};

CommitField::CommitField(const QString& text, const QString& placeholder, Commit commit, const ViewEnv& env,
                         QWidget* parent)
    : QWidget(parent), text_(text), shown_(text), commit_(std::move(commit)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (env.isSnapshot) {
        // The still field box: the stored value, never a draft.
        still_ = stillPanelField(text, placeholder, env.colors(), this);
        row->addWidget(still_);
        return;
    }
    editor_ = new Line(*this);
    panelField(editor_, env.colors());
    editor_->setPlaceholderText(placeholder);
    editor_->setText(text);
    editor_->setCursorPosition(0);
    row->addWidget(editor_);
}

bool CommitField::editing() const {
    return editor_ && (editor_->hasFocus() || inMenu_);
}

void CommitField::setText(const QString& text) {
    text_ = text;
    if (still_) {
        still_->setText(text);
        return;
    }
    if (editing())
        return;
    if (!shows(text)) {
        editor_->setText(text);
        editor_->setCursorPosition(0);
    }
    shown_ = editor_->text();
}

// The editor shows the owner's value when it holds it, or holds it with the spaces around it that the
// owner trimmed on writing it: a space typed last stays where the user left the cursor.
bool CommitField::shows(const QString& value) const {
    return editor_->text() == value || editor_->text().trimmed() == value;
}

QString CommitField::draft() const {
    return editor_ ? editor_->text() : text_;
}

void CommitField::setPlaceholder(const QString& placeholder) {
    (editor_ ? editor_ : still_)->setPlaceholderText(placeholder);
}

QString CommitField::placeholder() const {
    return editor_ ? editor_->placeholderText() : still_->placeholderText();
}

void CommitField::commitDraft() {
    if (!editor_ || !commit_)
        return;
    const QString draft = editor_->text();
    // Nothing typed since the owner's value was shown: a value that came meanwhile is shown now, and
    // the one the user left is not written back over it.
    if (draft == shown_) {
        if (!editor_->hasFocus() && !shows(text_)) {
            editor_->setText(text_);
            editor_->setCursorPosition(0);
            shown_ = text_;
        }
        return;
    }
    if (draft != text_)
        commit_(draft);
}

} // namespace tessarin
