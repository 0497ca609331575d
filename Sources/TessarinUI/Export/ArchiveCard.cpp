/*
 * Shows the archive account and its push choices as a view on the models. The constructor builds a
 * signed-out half and a signed-in half once, and showAccount then decides which is visible and
 * fills in the texts. Clicks write to ArchiveModel and do not touch the widgets; the card changes
 * when the model reports a field and showAccount runs again. Showing the card also starts an
 * account refresh, tied to a helper object that is deleted when the card is hidden.
 */
#include "TessarinUI/Export/ArchiveCard.h"

#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"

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
    // Names and problems come from the archive's server: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::system(size, weight));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    return label;
}

// The same in a colour of the window's theme, set again when the theme switches.
QLabel* cardText(const QString& text, int size, const Theme& theme, QColor Theme::*color, QWidget* parent,
                 QFont::Weight weight = QFont::Normal) {
    // The colour comes as a pointer to a Theme member, not as a value, so the lambda reads
    // whatever the theme holds when it runs. A copied QColor would keep the old theme's colour.
    QLabel* label = cardText(text, size, theme.*color, parent, weight);
    restyle(label, [label, &theme, color] {
        label->setStyleSheet(QStringLiteral("color: %1").arg((theme.*color).name()));
    });
    return label;
}

// Units step by 1024 but carry the familiar short names: 1572864 bytes gives "1.5 MB". The locale
// is fixed to English so that the figure matches the English text around it, whatever the system
// uses.
QString binaryBytes(qint64 bytes) {
    return QLocale(QLocale::English).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

ArchiveCard::ArchiveCard(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    // Both halves must exist before showAccount runs at the end of the constructor, because it
    // uses their widgets without null checks.
    makeSignedOut(column);
    makeSignedIn(column);
    problem_ = cardText(QString(), 11, Theme::danger, this);
    column->addWidget(problem_);
    lastPushed_ = new QPushButton(this);
    lastPushed_->setFlat(true);
    lastPushed_->setFont(Fonts::system(11));
    lastPushed_->setCursor(Qt::PointingHandCursor);
    restyle(lastPushed_, [this] {
        lastPushed_->setStyleSheet(
            QStringLiteral("color: %1; text-align: left; border: none;").arg(theme_.accent.name()));
    });
    // The push is looked up at the moment of the click, so the button opens the model's latest
    // one. With none, the click does nothing.
    connect(lastPushed_, &QPushButton::clicked, this, [this] {
        if (const auto& pushed = model_.part<ArchiveModel>().archiveLastPushed())
            QDesktopServices::openUrl(pushed->url);
    });
    column->addWidget(lastPushed_, 0, Qt::AlignLeft);

    // These fields stand for values that showAccount reads. If it comes to read another one, that
    // field belongs in a list here too, or the card will go on showing the old value.
    auto* again = new OncePerTurn(this, [this] { showAccount(); });
    scheduleOnFields(again, model_.part<ArchiveModel>(),
                     {ArchiveModel::Field::archiveAccount, ArchiveModel::Field::archivePublish,
                      ArchiveModel::Field::archivePinnedPublic, ArchiveModel::Field::archiveStates,
                      ArchiveModel::Field::archiveBusy, ArchiveModel::Field::archiveProblem,
                      ArchiveModel::Field::archiveLastPushed});
    // The already-pushed count follows the export's objects as well as the archive's states.
    scheduleOnFields(again, model_.part<ExportModel>(), {ExportModel::Field::exportScope});
    scheduleOnFields(again, model_.part<SortModel>(), {SortModel::Field::cards, SortModel::Field::selection});
    // The first fill is done directly, since no change signal need come after the card is built.
    showAccount();
}

void ArchiveCard::makeSignedOut(QVBoxLayout* column) {
    signedOut_ = new QWidget(this);
    auto* lines = new QVBoxLayout(signedOut_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    lines->addWidget(cardText(QStringLiteral("Sign in with your TESSARIN account in the browser — Google or "
                                             "e-mail, as on the website. The app keeps its own key in the "
                                             "keyring."),
                              11, theme_, &Theme::stone, signedOut_));
    // The browser cannot say it was closed: without the cancel button the wait would only end on its own.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // The button gets no text here, because its wording depends on whether a sign-in is running;
    // showAccount sets it.
    signIn_ = new QPushButton(signedOut_);
    connect(signIn_, &QPushButton::clicked, this,
            [this] { model_.part<ArchiveModel>().startArchiveSignIn(); });
    row->addWidget(signIn_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), signedOut_);
    connect(cancel_, &QPushButton::clicked, this,
            [this] { model_.part<ArchiveModel>().cancelArchiveSignIn(); });
    row->addWidget(cancel_);
    row->addStretch();
    lines->addLayout(row);
    column->addWidget(signedOut_);
}

// The signed-in half holds two alternatives, the pushes_ group and the cannotPush_ line, and
// showAccount shows one of them. The note on what a push sends and the sign-out button lie outside
// that choice, so an account without push rights still has them.
void ArchiveCard::makeSignedIn(QVBoxLayout* column) {
    signedIn_ = new QWidget(this);
    auto* lines = new QVBoxLayout(signedIn_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    signedAs_ = cardText(QString(), 12, theme_, &Theme::ink, signedIn_);
    lines->addWidget(signedAs_);

    pushes_ = new QWidget(signedIn_);
    auto* pushLines = new QVBoxLayout(pushes_);
    pushLines->setContentsMargins(0, 0, 0, 0);
    pushLines->setSpacing(6);
    landing_ = cardText(QString(), 11, theme_, &Theme::stone, pushes_);
    pushLines->addWidget(landing_);
    // A row starts switched off and its click just calls the model's setter; showAccount moves the
    // mark afterwards with setOn. The inner lambda captures choose by value because it lives on in
    // the row after this function has returned, when a reference would dangle.
    const auto radio = [&](const QString& title, auto choose) {
        auto* row = new RadioRow(
            title, false, false, theme_, [this, choose] { choose(model_.part<ArchiveModel>()); }, pushes_);
        pushLines->addWidget(row, 0, Qt::AlignLeft);
        return row;
    };
    drafts_ = radio(QStringLiteral("Save as drafts — publish from the archive after a last look"),
                    [](ArchiveModel& a) { a.setArchivePublish(false); });
    publish_ = radio(QStringLiteral("Publish at once"), [](ArchiveModel& a) { a.setArchivePublish(true); });
    auto* pinned = cardText(QStringLiteral("Pinned notes"), 12, theme_, &Theme::ink, pushes_, QFont::Medium);
    pinned->setContentsMargins(0, 6, 0, 0);
    pushLines->addWidget(pinned);
    // The title is empty because it names the organisation, which is known once an account is
    // there.
    private_ = radio(QString(), [](ArchiveModel& a) { a.setArchivePinnedPublic(false); });
    public_ = radio(QStringLiteral("Public — everyone sees them on the object"),
                    [](ArchiveModel& a) { a.setArchivePinnedPublic(true); });
    notesLine_ = cardText(QString(), 11, theme_, &Theme::stone, pushes_);
    pushLines->addWidget(notesLine_);
    already_ = cardText(QString(), 11, theme_, &Theme::stone, pushes_);
    pushLines->addWidget(already_);
    lines->addWidget(pushes_);

    cannotPush_ = cardText(QStringLiteral("Pushing into the archive needs an organisation account; "
                                          "this one can sign in but not push."),
                           11, theme_, &Theme::stone, signedIn_);
    lines->addWidget(cannotPush_);
    lines->addWidget(cardText(QStringLiteral("Per object: the TIFF master as the TIFF export writes it, and "
                                             "the archive's three pictures. An object already pushed from "
                                             "this computer is not pushed twice."),
                              11, theme_, &Theme::stone, signedIn_));
    auto* signOut = new QPushButton(QStringLiteral("Sign out"), signedIn_);
    signOut->setFont(Fonts::system(11));
    connect(signOut, &QPushButton::clicked, this, [this] { model_.part<ArchiveModel>().signOutOfArchive(); });
    lines->addWidget(signOut, 0, Qt::AlignLeft);
    column->addWidget(signedIn_);
}

// A count of 1 gives "1 of these is already in the archive", 3 gives "3 of these are". Zero or
// less gives an empty string, which showAccount takes as the sign to hide the label.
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
    // On the first appearance the pointer is null and the delete does nothing. Later it drops a
    // refresh still tied to the previous appearance, so at most one such object exists.
    delete shownRefresh_;
    shownRefresh_ = new QObject(this);
    model_.part<ArchiveModel>().refreshArchiveAccount({}, shownRefresh_);
}

void ArchiveCard::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    delete shownRefresh_;
    // The pointer must be cleared, because the next showEvent deletes it again.
    shownRefresh_ = nullptr;
}

// Safe to repeat at any time: it reads the models afresh and sets widgets, without writing
// anything back. Texts in the hidden half are left as they were, since they are set again before
// that half is next shown.
void ArchiveCard::showAccount() {
    ArchiveModel& archive = model_.part<ArchiveModel>();
    const std::optional<ArchiveAccount>& account = archive.archiveAccount();
    signedOut_->setVisible(!account);
    signedIn_->setVisible(account.has_value());
    if (!account) {
        // Busy and waiting are asked separately. Busy changes the label and blocks a second start,
        // while Cancel appears just while the model reports a sign-in as waiting.
        signIn_->setText(archive.archiveBusy() ? QStringLiteral("Signing in…")
                                               : QStringLiteral("Sign in to TESSARIN…"));
        signIn_->setEnabled(!archive.archiveBusy());
        cancel_->setVisible(archive.archiveSignInWaiting());
    } else {
        // An account without a display name is shown by its e-mail address.
        signedAs_->setText("Signed in as " + account->displayName.value_or(account->email) + " (" +
                           account->roleLabel + ")");
        // Both parts are needed: the block below dereferences organisation, and the right to push
        // alone would not guarantee that there is one.
        const bool pushes = account->organisation && account->canPush;
        pushes_->setVisible(pushes);
        cannotPush_->setVisible(!pushes);
        if (pushes) {
            const QString org = account->organisation->name.value_or(QStringLiteral("your organisation"));
            landing_->setText("Pushes land under " + org +
                              ". Storage used: " + binaryBytes(account->storage.usedBytes) + " of " +
                              binaryBytes(account->storage.capBytes) + ".");
            // The two rows of a pair are set from one flag and its negation, so exactly one of
            // them is on.
            drafts_->setOn(!archive.archivePublish());
            publish_->setOn(archive.archivePublish());
            private_->setTitle("Private — only " + org + " sees them");
            private_->setOn(!archive.archivePinnedPublic());
            public_->setOn(archive.archivePinnedPublic());
            notesLine_->setText("Each object’s private note goes as yours; one you have shared shows to " +
                                org + " with your name.");
            // Counts the export's objects that have an entry among the archive's states. With
            // objects 4, 7 and 9 in the export and entries for 7 and 9, the count is 2. Entries
            // for objects outside the export do not matter.
            int already = 0;
            for (qint64 id : model_.part<ExportModel>().exportIDs())
                already += archive.archiveStates().count(id) ? 1 : 0;
            const QString line = alreadyPushedLine(already);
            already_->setText(line);
            already_->setVisible(!line.isEmpty());
        }
    }

    // The problem and the last push are set outside the account branch, so a failed sign-in can be
    // reported while nobody is signed in.
    const auto& problem = archive.archiveProblem();
    problem_->setText(problem.value_or(QString()));
    problem_->setVisible(problem.has_value());
    const auto& pushed = archive.archiveLastPushed();
    lastPushed_->setVisible(pushed.has_value());
    // The wording follows the state of the push itself, not the current choice between drafts and
    // publishing, which may have changed since.
    if (pushed)
        lastPushed_->setText(pushed->published ? QStringLiteral("Open the last object pushed")
                                               : QStringLiteral("Open the last draft pushed"));
}

} // namespace tessarin
