#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QSet>
#include <QString>
#include <QTextDocumentFragment>
#include <QWidget>

namespace tessarin::test {

// The texts a view and its children show, each with the font it is drawn in.
inline std::vector<std::pair<QString, QFont>> shownTexts(const QWidget& root) {
    std::vector<std::pair<QString, QFont>> texts;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&root));
    for (QWidget* widget : widgets) {
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            const bool rich = label->textFormat() == Qt::RichText ||
                              (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            texts.emplace_back(rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                    : label->text(),
                               label->font());
        } else if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts.emplace_back(button->text(), button->font());
        } else if (const auto* field = qobject_cast<QLineEdit*>(widget)) {
            texts.emplace_back(field->text() + field->placeholderText(), field->font());
        } else if (const auto* choice = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < choice->count(); ++i)
                texts.emplace_back(choice->itemText(i), choice->font());
        }
    }
    return texts;
}

// The characters of `text` that `font` itself has no glyph for: drawn, they would be a box or come
// from whatever other font the machine happens to have.
inline QString missingGlyphs(const QString& text, const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    QString missing;
    for (const char32_t code : text.toUcs4()) {
        const QChar::Category category = QChar::category(code);
        if (category == QChar::Separator_Space || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || category == QChar::Other_Control ||
            category == QChar::Other_Format)
            continue;
        if (!raw.supportsCharacter(code) && !missing.contains(QString::fromUcs4(&code, 1)))
            missing += QString::fromUcs4(&code, 1);
    }
    return missing;
}

// Every character a view shows that its font cannot draw, with the text it stands in.
inline QStringList missingGlyphs(const QWidget& root) {
    QStringList found;
    for (const auto& [text, font] : shownTexts(root))
        if (const QString missing = missingGlyphs(text, font); !missing.isEmpty())
            found << QStringLiteral("%1 in \"%2\"").arg(missing, text);
    return found;
}

} // namespace tessarin::test
