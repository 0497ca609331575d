/*
 * Keeps the box's fixed height in step with its text. Every change of text, size, font or style
 * leads to fit, which turns the clamped count of shown lines into a height.
 */
#include "TessarinUI/Kit/GrowingTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextBlock>
#include <algorithm>

namespace tessarin {

GrowingTextEdit::GrowingTextEdit(const QString& text, int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(text, parent), minLines_(minLines), maxLines_(maxLines) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextEdit::fit);
    fit();
}

int GrowingTextEdit::shownLines() const {
    int lines = 0;
    // Counts lines after wrapping, so a long paragraph counts several times. A block not laid out
    // yet may report 0 lines and counts as one. With bounds of 2 and 6, an empty text gives 2 and
    // nine lines give 6. `minLines` must not exceed `maxLines`, as std::clamp requires.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::clamp(lines, minLines_, maxLines_);
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void GrowingTextEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

void GrowingTextEdit::fit() {
    // The contents margins hold the edge and the padding above and below the text.
    const int margins =
        int(document()->documentMargin() * 2) + contentsMargins().top() + contentsMargins().bottom();
    const int height = QFontMetrics(font()).lineSpacing() * shownLines() + margins;
    // Setting the height causes a resize, which calls fit again; the check ends that round once
    // the height is right.
    if (height != this->height())
        setFixedHeight(height);
}

} // namespace tessarin
