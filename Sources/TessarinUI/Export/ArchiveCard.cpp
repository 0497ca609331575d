#include "TessarinUI/Export/ArchiveCard.h"

#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/OncePerTurn.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* cardText(const QString& text, int size, const QColor& color, QWidget* parent,
                 QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(size, weight));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    return label;
}

QString binaryBytes(qint64 bytes) {
    return QLocale(QLocale::English).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

ArchiveCard::ArchiveCard(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    rebuildSoon_ = new OncePerTurn(this, [this] { rebuild(); });
    // The already-pushed count follows the export's objects as well as the archive's states.
    connect(&model_, &AppModel::published, rebuildSoon_, &OncePerTurn::schedule);
    rebuild();
}

QString ArchiveCard::alreadyPushedLine(int count) {
    if (count <= 0)
        return {};
    return QString::number(count) + " of these " + (count == 1 ? "is" : "are") +
           " already in the archive: they are kept in step with Sync, in Sort’s toolbar or on the card.";
}

// Every appearance reads the account again, for fresh storage figures and push rights; the read is
// given up when the card goes away. A window minimised and brought back is no new appearance.
void ArchiveCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    delete shownRefresh_;
    shownRefresh_ = new QObject(this);
    model_.part<ArchiveModel>().refreshArchiveAccount({}, shownRefresh_);
}

void ArchiveCard::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    delete shownRefresh_;
    shownRefresh_ = nullptr;
}

void ArchiveCard::rebuild() {
    delete content_;
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    ArchiveModel& archive = model_.part<ArchiveModel>();
    const std::optional<ArchiveAccount>& account = archive.archiveAccount();

    if (!account) {
        column->addWidget(
            cardText(QStringLiteral("Sign in with your TESSARIN account in the browser — Google or "
                                    "e-mail, as on the website. The app keeps its own key in the "
                                    "keyring."),
                     11, theme_.stone, content_));
        auto* signIn = new QPushButton(archive.archiveBusy() ? QStringLiteral("Signing in…")
                                                             : QStringLiteral("Sign in to TESSARIN…"),
                                       content_);
        signIn->setEnabled(!archive.archiveBusy());
        connect(signIn, &QPushButton::clicked, this,
                [this] { model_.part<ArchiveModel>().startArchiveSignIn(); });
        if (archive.archiveSignInWaiting()) {
            // The browser cannot say it was closed: without this the wait would only end on its own.
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            row->addWidget(signIn);
            auto* cancel = new QPushButton(QStringLiteral("Cancel"), content_);
            connect(cancel, &QPushButton::clicked, this,
                    [this] { model_.part<ArchiveModel>().cancelArchiveSignIn(); });
            row->addWidget(cancel);
            row->addStretch();
            column->addLayout(row);
        } else {
            column->addWidget(signIn, 0, Qt::AlignLeft);
        }
    } else {
        column->addWidget(cardText("Signed in as " + account->displayName.value_or(account->email) + " (" +
                                       account->roleLabel + ")",
                                   12, theme_.ink, content_));
        if (account->organisation && account->canPush) {
            const QString org = account->organisation->name.value_or(QStringLiteral("your organisation"));
            column->addWidget(cardText("Pushes land under " + org +
                                           ". Storage used: " + binaryBytes(account->storage.usedBytes) +
                                           " of " + binaryBytes(account->storage.capBytes) + ".",
                                       11, theme_.stone, content_));
            auto radio = [&](const QString& title, bool on, auto choose) {
                column->addWidget(new RadioRow(
                                      title, on, false, theme_,
                                      [this, choose] { choose(model_.part<ArchiveModel>()); }, content_),
                                  0, Qt::AlignLeft);
            };
            radio(QStringLiteral("Save as drafts — publish from the archive after a last look"),
                  !archive.archivePublish(), [](ArchiveModel& a) { a.setArchivePublish(false); });
            radio(QStringLiteral("Publish at once"), archive.archivePublish(),
                  [](ArchiveModel& a) { a.setArchivePublish(true); });
            auto* pinned = cardText(QStringLiteral("Pinned notes"), 12, theme_.ink, content_, QFont::Medium);
            pinned->setContentsMargins(0, 6, 0, 0);
            column->addWidget(pinned);
            radio("Private — only " + org + " sees them", !archive.archivePinnedPublic(),
                  [](ArchiveModel& a) { a.setArchivePinnedPublic(false); });
            radio(QStringLiteral("Public — everyone sees them on the object"), archive.archivePinnedPublic(),
                  [](ArchiveModel& a) { a.setArchivePinnedPublic(true); });
            column->addWidget(
                cardText("Each object’s private note goes as yours; one you have shared shows to " + org +
                             " with your name.",
                         11, theme_.stone, content_));
            int already = 0;
            for (qint64 id : model_.part<ExportModel>().exportIDs())
                already += archive.archiveStates().count(id) ? 1 : 0;
            if (const QString line = alreadyPushedLine(already); !line.isEmpty())
                column->addWidget(cardText(line, 11, theme_.stone, content_));
        } else {
            column->addWidget(
                cardText(QStringLiteral("Pushing into the archive needs an organisation account; "
                                        "this one can sign in but not push."),
                         11, theme_.stone, content_));
        }
        column->addWidget(
            cardText(QStringLiteral("Per object: the TIFF master as the TIFF export writes it, and "
                                    "the archive's three pictures. An object already pushed from "
                                    "this computer is not pushed twice."),
                     11, theme_.stone, content_));
        auto* signOut = new QPushButton(QStringLiteral("Sign out"), content_);
        signOut->setFont(Fonts::system(11));
        connect(signOut, &QPushButton::clicked, this,
                [this] { model_.part<ArchiveModel>().signOutOfArchive(); });
        column->addWidget(signOut, 0, Qt::AlignLeft);
    }

    if (const auto& problem = archive.archiveProblem())
        column->addWidget(cardText(*problem, 11, Theme::danger, content_));
    if (const auto& pushed = archive.archiveLastPushed()) {
        auto* link = new QPushButton(pushed->published ? QStringLiteral("Open the last object pushed")
                                                       : QStringLiteral("Open the last draft pushed"),
                                     content_);
        link->setFlat(true);
        link->setFont(Fonts::system(11));
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(
            QStringLiteral("color: %1; text-align: left; border: none;").arg(theme_.accent.name()));
        const QUrl url = pushed->url;
        connect(link, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    // Shown once whole: children added to a shown widget appear only a turn later.
    content_->show();
}

} // namespace tessarin
