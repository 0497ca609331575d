/*
 * Builds the question put before published objects are withdrawn: a heading, three paragraphs on
 * the consequences and two buttons. The whole content is made once in the constructor, with the
 * wording chosen by how many ids came in, and nothing is refreshed later. The first button runs
 * only the given close callback, so it leaves the model untouched; the other hands the ids to the
 * archive model and then closes.
 */
#include "TessarinUI/Archive/RetractBox.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

// The ids are taken as they come, with no check here on their state or on an empty list.
RetractBox::RetractBox(AppModel& model, std::vector<qint64> ids, const ViewEnv& env, LightboxClose close,
                       QWidget* parent)
    : QWidget(parent) {
    const Theme& theme = env.colors();
    // Only exactly one id gets the singular wording; an empty list would read as plural, like two
    // or more.
    const bool one = ids.size() == 1;
    setFixedWidth(460);
    // A child widget does not paint its own window colour unless this is on, so without it the
    // plate colour set next would not show.
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme, &Theme::plate);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    // Adds one paragraph to the column. Wrapping is needed because the width is fixed: 460 less
    // the two margins of 20 leaves 420 for the text.
    auto line = [&](const QString& text, int size, QFont::Weight weight, QColor Theme::*color) {
        QLabel* label = styledLabel(text, Fonts::system(size, weight), theme, color);
        label->setWordWrap(true);
        column->addWidget(label);
    };
    line(question(ids.size()), 15, QFont::DemiBold, &Theme::ink);
    line(one ? QStringLiteral("The record goes back to being a draft — gone from the archive, its API, the "
                              "sitemap and any embed — and the published pictures are deleted, so links to "
                              "them stop working. The record, its history and its identifier are kept.")
             : QStringLiteral("The records go back to being drafts — gone from the archive, its API, the "
                              "sitemap and any embed — and the published pictures are deleted, so links to "
                              "them stop working. The records, their histories and their identifiers are "
                              "kept."),
         12, QFont::Normal, &Theme::ink);
    line(one ? QStringLiteral("Publishing it again means pushing it from here afresh: the archive keeps the "
                              "master but no longer has the pictures it served.")
             : QStringLiteral("Publishing them again means pushing them from here afresh: the archive keeps "
                              "the masters but no longer has the pictures it served."),
         12, QFont::Medium, &Theme::ink);
    line(
        QStringLiteral("Copies already downloaded are beyond anyone's reach, ours included, and the seals on "
                       "them stay valid — a seal says what was true when it was made."),
        11, QFont::Normal, &Theme::stone);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // Withdrawing cannot be taken back from here: Return keeps the objects published.
    auto* keep = new SheetButton(QStringLiteral("Keep It Published"), false, theme, close, this);
    keep->setDefault(true);
    buttons->addWidget(keep);
    // The click comes long after the constructor has returned, so the ids and the close callback
    // are captured by value. The model is captured by reference and must outlive the box.
    buttons->addWidget(new SheetButton(
        withdrawTitle(ids.size()), true, theme,
        [&model, ids, close] {
            model.part<ArchiveModel>().retractFromArchive(ids);
            close();
        },
        this));
    column->addLayout(buttons);
}

QString RetractBox::question(std::size_t count) {
    return count == 1 ? QStringLiteral("Withdraw from the public archive?")
                      : "Withdraw " + QString::number(count) + " objects from the public archive?";
}

QString RetractBox::withdrawTitle(std::size_t count) {
    // The count goes on the button only when it is not one: 1 gives "Withdraw", 3 gives "Withdraw
    // 3".
    return count == 1 ? QStringLiteral("Withdraw") : "Withdraw " + QString::number(count);
}

} // namespace tessarin
