#pragma once

#include <QPlainTextEdit>

namespace tessarin {

// A text box that grows downwards with what it holds, from `minLines` to `maxLines` lines of its
// font; beyond that it scrolls.
class GrowingTextEdit : public QPlainTextEdit {
public:
    GrowingTextEdit(const QString& text, int minLines, int maxLines, QWidget* parent = nullptr);
    // The lines of text the box shows at its present width, held between its bounds.
    int shownLines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A new font or look changes the height of a line or of the edge.
    void changeEvent(QEvent* event) override;

private:
    void fit();

    int minLines_;
    int maxLines_;
};

} // namespace tessarin
