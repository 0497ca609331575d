/*
 * Builds the lightbox card that puts one object's record into words. presentDescription() settles
 * which object is meant and hands the window state a factory. The constructor then looks up the
 * name and the description once and lays out either a panel that can be read aloud or a line
 * saying there is none. Nothing here listens to the model, so an open card keeps the words it was
 * built with.
 */
#include "TessarinUI/Window/DescriptionView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/Describable.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Speech.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/InWordsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* descriptionLabel(const QString& words, const QFont& font, const QColor& color, QWidget* parent) {
    auto* item = new QLabel(words, parent);
    item->setFont(font);
    item->setWordWrap(true);
    QPalette palette = item->palette();
    palette.setColor(QPalette::WindowText, color);
    item->setPalette(palette);
    return item;
}

} // namespace

void presentDescription(AppModel& model) {
    const std::vector<qint64> ids = selectionInGridOrder(model);
    if (ids.empty())
        return;
    // The id is copied into the factory, so a later change of selection does not change which
    // object the card describes. The model is held by reference and has to outlive the factory.
    const qint64 id = ids.front();
    model.part<WindowState>().presentLightbox([&model, id](const ViewEnv& env, const LightboxClose& close) {
        return new DescriptionView(model, id, env, close);
    });
}

DescriptionView::DescriptionView(AppModel& model, qint64 objectId, const ViewEnv& env, LightboxClose close,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("description"));
    setFixedWidth(420);
    const Theme& theme = env.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    QString name;
    // Only cards now in the grid are searched. An object without one leaves the name empty, and
    // the title is then plain "In words".
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        if (card.id == objectId)
            name = card.filename;
    stack->addWidget(descriptionLabel(name.isEmpty() ? QStringLiteral("In words") : "In words: " + name,
                                      Fonts::system(15, QFont::DemiBold), theme.ink, this));
    const auto description = spokenDescription(model.library(), objectId);
    auto* buttons = new QHBoxLayout;
    // A description without sentences counts as none. In that case text_ stays empty and
    // readAloud_ stays null, so callers have to check the button.
    if (description && !description->sentences.isEmpty()) {
        text_ = description->text;
        auto* panel = new InWordsPanel(*description, env, [&model] {
            model.part<NoticeModel>().setFailure(
                QStringLiteral("The text could not be read aloud: no voice or sound output was found."));
        });
        readAloud_ = panel->speakButton();
        stack->addWidget(panel);
    } else {
        stack->addWidget(descriptionLabel(QStringLiteral("This object could not be described."),
                                          Fonts::system(13), theme.ink, this));
    }
    stack->addWidget(
        descriptionLabel(QStringLiteral("Read aloud by this computer's own voice, never sent anywhere."),
                         Fonts::system(11), theme.stone, this));
    buttons->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    // Captured by copy, because the constructor's parameter is gone by the time the button is
    // clicked.
    connect(done, &QPushButton::clicked, this, [close] { close(); });
    buttons->addWidget(done);
    stack->addLayout(buttons);
}

DescriptionView::~DescriptionView() {
    // Stopping here covers each way the card can go, not just the Done button, so the voice does
    // not read on after it has closed.
    Speech::stop();
}

QString DescriptionView::text() const {
    return text_;
}

} // namespace tessarin
