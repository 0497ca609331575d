/*
 * Keeps a button's icon in step with the theme through a helper object parented to the button. The
 * first setSymbolIcon() call creates the helper, later calls find it again by its object name, and
 * both the calls and the theme switch end in the same draw().
 */
#include "TessarinUI/Kit/SymbolIcon.h"

#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QAbstractButton>
#include <QIcon>

namespace tessarin {

namespace {

// What a button's icon is drawn from, kept beside the button so that one restyle serves every call.
class SymbolIconStyle : public QObject {
public:
    SymbolIconStyle(QAbstractButton* button, const Theme& theme)
        : QObject(button), button_(button), theme_(theme) {
        setObjectName(name());
        // The helper is the connection's context, so the connection ends when the button deletes
        // it.
        QObject::connect(&ThemeSwitch::instance(), &ThemeSwitch::switched, this, [this] { draw(); });
    }
    static QString name() { return QStringLiteral("symbolIconStyle"); }

    void set(const QString& symbol, int size, QColor Theme::*color) {
        symbol_ = symbol;
        size_ = size;
        color_ = color;
        draw();
    }

private:
    void draw() {
        button_->setIcon(
            QIcon(Symbols::pixmap(symbol_, size_, theme_.*color_, button_->devicePixelRatioF())));
    }

    QAbstractButton* button_;
    // Held by reference from the first call, so the theme must outlive the button; draw() reads
    // the colour it has at that moment.
    const Theme& theme_;
    QString symbol_;
    int size_ = 0;
    // Null until set() runs, which setSymbolIcon() does right after construction; draw()
    // dereferences it.
    QColor Theme::*color_ = nullptr;
};

} // namespace

void setSymbolIcon(QAbstractButton* button, const QString& symbol, int size, const Theme& theme,
                   QColor Theme::*color) {
    // The class has no meta-object of its own, so the search goes by name and the cast relies on
    // no other direct child using that name.
    auto* style = static_cast<SymbolIconStyle*>(
        button->findChild<QObject*>(SymbolIconStyle::name(), Qt::FindDirectChildrenOnly));
    if (!style)
        style = new SymbolIconStyle(button, theme);
    style->set(symbol, size, color);
}

} // namespace tessarin
