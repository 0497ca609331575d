/*
 * Builds the sheet for linking a 3D model and submits what was entered. present() puts the sheet
 * in the window's lightbox, whose close callback the sheet keeps for Cancel and for a successful
 * add(). The chosen platform drives the viewer label and the address hint, and add() sends it to
 * ObjectParts together with both texts.
 */
#include "TessarinUI/ObjectTab/AddModelLinkSheet.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AttachmentsView.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace tessarin {

// The factory keeps the id by value and the model by reference, so the model must outlive the
// lightbox item.
void AddModelLinkSheet::present(AppModel& model, qint64 id) {
    model.part<WindowState>().presentLightbox([&model, id](const ViewEnv& env, const LightboxClose& close) {
        return new AddModelLinkSheet(model, id, env, close);
    });
}

QString AddModelLinkSheet::addressPlaceholder(ModelPlatform platform) {
    const std::vector<QString>& hosts = ModelPlatforms::hosts(platform);
    // The empty check guards front(). A platform with known hosts shows its first one between the
    // scheme and the ellipsis, the others a bare scheme.
    if (platform == ModelPlatform::other || hosts.empty())
        return QStringLiteral("https://…");
    return QStringLiteral("https://") + hosts.front() + QStringLiteral("/…");
}

AddModelLinkSheet::AddModelLinkSheet(AppModel& model, qint64 id, const ViewEnv& env, LightboxClose close,
                                     QWidget* parent)
    : QWidget(parent), model_(model), id_(id), close_(std::move(close)) {
    setObjectName(QStringLiteral("addModelLink"));
    setFixedWidth(420);
    const Theme& theme = env.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Link a 3D model"), this);
    heading->setFont(Fonts::system(15, QFont::DemiBold));
    // The colour is read from the theme inside the callback, so a later restyle picks up the ink
    // of that moment.
    restyle(heading,
            [heading, &theme] { heading->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name())); });
    stack->addWidget(heading);
    viewer_ = new ChoiceBox(
        AttachmentsView::viewerLabel(platform_),
        [this](QMenu& menu) {
            // Each menu entry captures its own platform by value, since the loop variable is gone
            // by the time the entry is triggered.
            for (ModelPlatform platform : ModelPlatforms::allCases())
                connect(menu.addAction(AttachmentsView::viewerLabel(platform)), &QAction::triggered, this,
                        [this, platform] { setPlatform(platform); });
        },
        env, this);
    stack->addWidget(viewer_);
    address_ = new QLineEdit(this);
    panelField(address_, theme);
    address_->setPlaceholderText(addressPlaceholder(platform_));
    stack->addWidget(address_);
    title_ = new QLineEdit(this);
    panelField(title_, theme);
    title_->setPlaceholderText(QStringLiteral("Title (optional)"));
    stack->addWidget(title_);
    // Takes no room until add() has a reason to show.
    problemLine_ = new Hint(QString(), env, Theme::danger, this);
    problemLine_->setVisible(false);
    stack->addWidget(problemLine_);
    stack->addWidget(
        new Hint(QStringLiteral("The archive shows Sketchfab and Dynamic Collections in the object's "
                                "page; any other address opens in a new tab."),
                 env, std::nullopt, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancel, &QAbstractButton::clicked, this, [this] { close_(); });
    buttons->addWidget(cancel);
    auto* add = new SheetButton(QStringLiteral("Add Link"), true, theme, this);
    add->setDefault(true);
    // The explicit this is needed: the local button named add hides the method of the same name.
    connect(add, &QAbstractButton::clicked, this, [this] { this->add(); });
    buttons->addWidget(add);
    stack->addLayout(buttons);
}

// Changes the label and the hint only. An address or title already typed stays, as does a problem
// shown from an earlier attempt.
void AddModelLinkSheet::setPlatform(ModelPlatform platform) {
    platform_ = platform;
    viewer_->setText(AttachmentsView::viewerLabel(platform));
    address_->setPlaceholderText(addressPlaceholder(platform));
}

bool AddModelLinkSheet::add() {
    // An empty optional means the link was accepted. Assigning the result on each attempt also
    // clears the reason left by a previous refusal.
    problem_ = ObjectParts::addAttachmentLink(model_, id_, platform_, address_->text(), title_->text());
    problemLine_->setText(problem_.value_or(QString()));
    problemLine_->setVisible(problem_.has_value());
    if (problem_)
        return false;
    // Closing comes last and no member is read after it, as the sheet may be on its way out by
    // then.
    close_();
    return true;
}

} // namespace tessarin
