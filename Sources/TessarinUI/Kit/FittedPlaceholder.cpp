/*
 * Shrinks a line edit's font until its placeholder fits, and shows the whole placeholder as a tool
 * tip when even the smallest size is too wide. A helper owned by the field refits on resizes and
 * text changes. Nothing watches the placeholder itself, so its owner must call the entry function
 * again after changing it.
 */
#include "TessarinUI/Kit/FittedPlaceholder.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tessarin {

namespace {

// QLineEdit keeps this many pixels free on each side of its text, inside the contents rectangle.
constexpr int innerMargin = 2;

class PlaceholderFitter : public QObject {
public:
    // The field's pixel size at this moment becomes the upper limit; a later change of font does
    // not raise it.
    PlaceholderFitter(QLineEdit* field, int smallestPixelSize)
        : QObject(field), field_(field), largest_(field->font().pixelSize()),
          smallest_(std::min(smallestPixelSize, largest_)) {
        field->installEventFilter(this);
        // Only the placeholder is fitted: what the user types keeps the field's own size.
        connect(field, &QLineEdit::textChanged, this, [this] { fit(); });
        fit();
    }

    // Fits the field's placeholder again, after the owner changed it.
    void fit() {
        const QString placeholder = field_->placeholderText();
        const int room = textWidthOf(field_);
        QFont font = field_->font();
        int size = largest_;
        // The smallest size is taken without a test: from 13 down to 11, only 13 and 12 are tried
        // here. That is why the width is measured again below.
        for (; size > smallest_; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).horizontalAdvance(placeholder) <= room)
                break;
        }
        font.setPixelSize(size);
        const bool whole = QFontMetrics(font).horizontalAdvance(placeholder) <= room;
        field_->setToolTip(whole ? QString() : placeholder);
        // Typed text returns to the full size, and clearing the field brings the fitted size back.
        font.setPixelSize(field_->text().isEmpty() ? size : largest_);
        if (font != field_->font())
            field_->setFont(font);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == field_ && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    QLineEdit* field_;
    int largest_;
    int smallest_;
};

} // namespace

// Takes the style's contents width less the margins: 100 with text margins of 4 on each side
// leaves 88.
int textWidthOf(const QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * innerMargin;
}

void fitPlaceholder(QLineEdit* field, int smallestPixelSize) {
    for (QObject* child : field->children())
        if (auto* fitter = dynamic_cast<PlaceholderFitter*>(child)) {
            // An existing helper keeps its first lower limit; the one passed now is ignored.
            fitter->fit();
            return;
        }
    // A font sized in points reports a pixel size of -1 and is left alone.
    if (field->font().pixelSize() > 0)
        new PlaceholderFitter(field, smallestPixelSize);
}

} // namespace tessarin
