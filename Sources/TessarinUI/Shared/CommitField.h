#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>

class QLineEdit;

namespace tessarin {

// A one-line text field that reports what the user typed only on Return or on leaving the field,
// and only when it differs from the owner's value. It follows the owner's value while the user is
// not in it (nor in its right-click menu) and never overwrites what the user is typing; leaving it
// with nothing typed writes nothing and shows the owner's value as it is now. Drawn for a snapshot
// it shows the owner's value as still text in the field's look.
class CommitField : public QWidget {
    Q_OBJECT
public:
    using Commit = std::function<void(const QString&)>;
    CommitField(const QString& text, const QString& placeholder, Commit commit, const ViewEnv& env,
                QWidget* parent = nullptr);

    // The owner's new value; shown unless the user is in the field.
    void setText(const QString& text);
    // Whether the user is in the field or its right-click menu.
    bool editing() const;
    const QString& text() const { return text_; }
    QString draft() const;
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);
    // What Return does: reports the draft when it differs from the owner's value.
    void commitDraft();
    // The editable field; none in a snapshot.
    QLineEdit* editor() const { return editor_; }

private:
    class Line;
    bool shows(const QString& value) const;
    QString text_;
    // The owner's value the editor last showed: a draft that differs from it was typed.
    QString shown_;
    bool inMenu_ = false;
    Commit commit_;
    QLineEdit* editor_ = nullptr;
    QLineEdit* still_ = nullptr;
};

} // namespace tessarin
