#include "TessarinUI/Kit/LineLimitedLabel.h"

#include "TessarinUI/Kit/LineLimit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace tessarin {

namespace {

// Narrower than this a value says nothing; the row gives up its flexible space first.
constexpr int narrowest = 40;

} // namespace

LineLimitedLabel::LineLimitedLabel(const QString& text, int limit, QWidget* parent, Cut cut)
    : QLabel(text, parent), full_(text), limit_(limit), cut_(cut) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void LineLimitedLabel::setFullText(const QString& text) {
    full_ = text;
    setText(within(contentsRect().width()));
    updateGeometry();
}

QString LineLimitedLabel::within(int width) const {
    return cut_ == Cut::middle ? middleWithinLines(full_, font(), std::max(width, 1), limit_)
                               : withinLines(full_, font(), std::max(width, 1), limit_);
}

QSize LineLimitedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int oneLine = fontMetrics().horizontalAdvance(full_) + 1 + margins.left() + margins.right();
    return QSize(oneLine, heightForWidth(oneLine));
}

QSize LineLimitedLabel::minimumSizeHint() const {
    const int width = std::min(sizeHint().width(), narrowest);
    return QSize(width, heightForWidth(width));
}

int LineLimitedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int lines = int(within(width - margins.left() - margins.right()).count(QLatin1Char('\n'))) + 1;
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

bool LineLimitedLabel::copiesFullText() const {
    return cut_ == Cut::middle && (textInteractionFlags() & Qt::TextSelectableByMouse);
}

QString LineLimitedLabel::fullSelection() const {
    if (!hasSelectedText())
        return QString();
    // The shown text is the full text with line breaks put in, and perhaps with one "…" in place of
    // its middle: count positions without the breaks, then step over the cut.
    const QString shown = text();
    const qsizetype from = selectionStart();
    const qsizetype to = from + selectedText().size();
    const auto flatPosition = [&shown](qsizetype at) { return at - shown.left(at).count(QLatin1Char('\n')); };
    QString flat = shown;
    flat.remove(QLatin1Char('\n'));
    const qsizetype start = flatPosition(from);
    const qsizetype end = flatPosition(to);
    if (flat == full_)
        return full_.mid(start, end - start);
    const qsizetype hidden = full_.size() - flat.size() + 1;
    qsizetype cut = -1;
    for (qsizetype at = 0; at < flat.size() && cut < 0; ++at)
        if (flat[at] == QChar(0x2026) && flat.left(at) == full_.left(at) &&
            flat.mid(at + 1) == full_.right(flat.size() - at - 1))
            cut = at;
    if (cut < 0)
        return selectedText();
    const auto fullPosition = [cut, hidden](qsizetype at) { return at <= cut ? at : at + hidden - 1; };
    return full_.mid(fullPosition(start), fullPosition(end) - fullPosition(start));
}

bool LineLimitedLabel::event(QEvent* event) {
    // Copying is this label's own: the shortcut must not take the key first.
    if (event->type() == QEvent::ShortcutOverride && copiesFullText() &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void LineLimitedLabel::keyPressEvent(QKeyEvent* event) {
    if (copiesFullText() && event->matches(QKeySequence::Copy)) {
        if (hasSelectedText())
            QGuiApplication::clipboard()->setText(fullSelection());
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LineLimitedLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (copiesFullText() && hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(fullSelection(), QClipboard::Selection);
}

void LineLimitedLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!copiesFullText()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this,
                                   [this] { QGuiApplication::clipboard()->setText(fullSelection()); });
    copy->setEnabled(hasSelectedText());
    menu.addAction(QStringLiteral("Select All"), this, [this] { setSelection(0, int(text().size())); });
    menu.exec(event->globalPos());
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    setText(within(contentsRect().width()));
}

} // namespace tessarin
