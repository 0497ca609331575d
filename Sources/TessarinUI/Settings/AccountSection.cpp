/*
 * Shows one of two panels, built once and then shown or hidden, according to whether the archive
 * model has an account. The sign-in and sign-out buttons only call the model; its changed signal
 * brings control back to update(), which rewrites the labels. The avatar shows initials first and
 * swaps in the picture when the download ends, with avatarFor_ recording which initials and
 * address are on show. Account deletion happens on a web page, so the account is read again when
 * the app next becomes active.
 */
#include "TessarinUI/Settings/AccountSection.h"

#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/WebPageOpening.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int avatarSide = 40;

// In a colour of the window's theme, set again when the theme switches.
QLabel* accountLine(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                    QColor Theme::*color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(size, weight));
    restyleTextColor(label, theme, color);
    return label;
}

// The initials on a soft disc, or the account's picture cut to a circle.
QPixmap avatarPicture(const QString& initials, const QPixmap& photo, const Theme& theme, qreal ratio) {
    // The pixmap is sized in device pixels and marked with the ratio, so the drawing below stays
    // in units of 0 to 40. At a ratio of 2 it holds 80 by 80 pixels.
    QPixmap picture(QSize(avatarSide, avatarSide) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, avatarSide, avatarSide));
    p.setClipPath(circle);
    if (!photo.isNull()) {
        // The shorter side fills the disc and the longer one is cut evenly at both ends. At a
        // ratio of 2, a 200 by 100 photo scales to 160 by 80 pixels and is drawn as 80 by 40 with
        // its corner at -20, 0.
        const QPixmap filled = photo.scaled(QSize(avatarSide, avatarSide) * ratio,
                                            Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QPointF corner((avatarSide - filled.width() / ratio) / 2,
                             (avatarSide - filled.height() / ratio) / 2);
        p.drawPixmap(QRectF(corner, QSizeF(filled.size()) / ratio), filled, QRectF(filled.rect()));
        return picture;
    }
    QColor fill = theme.muted;
    fill.setAlphaF(0.18);
    p.fillPath(circle, fill);
    p.setPen(theme.ink);
    p.setFont(Fonts::system(13, QFont::DemiBold));
    p.drawText(QRectF(0, 0, avatarSide, avatarSide), Qt::AlignCenter, initials);
    return picture;
}

} // namespace

AccountSection::AccountSection(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme), network_(new QNetworkAccessManager(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Both panels have to exist before update() runs, as it writes to their labels without
    // checking the pointers.
    column->addWidget(signedOut());
    column->addWidget(signedIn());
    connect(&model_.part<ArchiveModel>(), &ArchiveModel::changed, this, [this](ArchiveModel::Field field) {
        if (field == ArchiveModel::Field::archiveAccount || field == ArchiveModel::Field::archiveProblem)
            update();
    });
    // Back from the website's deletion page: read the account again, once.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive || !sentToDelete_)
            return;
        // Cleared first, so that later switches back to the app do not read the account again.
        sentToDelete_ = false;
        model_.part<ArchiveModel>().refreshArchiveAccount();
    });
    update();
}

QString AccountSection::initials(const ArchiveAccount& account) {
    // Without a display name the address is the source, and one without spaces counts as a single
    // word and gives one letter. A name of "museum front desk" gives "MF", since the third word is
    // not used.
    const QString source = account.displayName.value_or(account.email);
    const QStringList words = source.split(u' ', Qt::SkipEmptyParts);
    QString letters;
    // Each word's first character whole: a letter beyond the first plane is two UTF-16 units, and a
    // combining mark stays with its letter.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, words.size()); ++i) {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, words[i]);
        const qsizetype end = graphemes.toNextBoundary();
        letters += words[i].left(end > 0 ? end : words[i].size());
    }
    return letters.toUpper();
}

QString AccountSection::organisationLine(const ArchiveAccount& account) {
    // A known organisation may still lack a name; the role then stands alone, without the
    // separator.
    if (account.organisation && account.organisation->name)
        return *account.organisation->name + " · " + account.roleLabel;
    return account.roleLabel;
}

void AccountSection::signIn() {
    model_.part<ArchiveModel>().startArchiveSignIn();
}

QWidget* AccountSection::signedOut() {
    out_ = new QWidget(this);
    auto* column = new QVBoxLayout(out_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* section = new SettingsSection(theme_, out_);
    column->addWidget(section);
    auto* signInButton = new SheetButton(QStringLiteral("Sign In…"), false, theme_);
    connect(signInButton, &QPushButton::clicked, this, [this] { signIn(); });
    section->addRow(QStringLiteral("Not signed in"), signInButton);
    // Why the last sign-in did not end signed in.
    problem_ = settingsNote(QString(), theme_, out_);
    problem_->setObjectName(QStringLiteral("signInProblem"));
    restyle(problem_,
            [this] { problem_->setStyleSheet(QStringLiteral("color: %1").arg(Theme::danger.name())); });
    column->addWidget(problem_);
    column->addWidget(
        settingsNote(QStringLiteral("Sign in with your TESSARIN account in the browser — Google "
                                    "or e-mail, as on the website. The app keeps its own key in "
                                    "the keyring."),
                     theme_, out_));
    return out_;
}

QWidget* AccountSection::signedIn() {
    in_ = new QWidget(this);
    auto* column = new QVBoxLayout(in_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* section = new SettingsSection(theme_, in_);
    column->addWidget(section);
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    avatar_ = new QLabel(row);
    avatar_->setObjectName(QStringLiteral("accountAvatar"));
    avatar_->setFixedSize(avatarSide, avatarSide);
    // drawAvatar() does nothing until avatarFor_ is set, so this may run before any account is
    // known.
    restyle(avatar_, [this] { drawAvatar(); });
    line->addWidget(avatar_, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    name_ = accountLine(QString(), 13, QFont::DemiBold, theme_, &Theme::ink, row);
    names->addWidget(name_);
    email_ = accountLine(QString(), 11, QFont::Normal, theme_, &Theme::muted, row);
    names->addWidget(email_);
    organisation_ = accountLine(QString(), 11, QFont::Normal, theme_, &Theme::muted, row);
    names->addWidget(organisation_);
    line->addLayout(names);
    line->addStretch(1);
    auto* signOutButton = new SheetButton(QStringLiteral("Sign Out"), false, theme_, row);
    connect(signOutButton, &QPushButton::clicked, this,
            [this] { model_.part<ArchiveModel>().signOutOfArchive(); });
    line->addWidget(signOutButton, 0, Qt::AlignVCenter);
    section->addWidget(row);

    auto* deleteButton = new SheetButton(QStringLiteral("Delete Account…"), false, theme_);
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        const QUrl page = Archive::deleteAccountURL();
        if (!openWebPage(page)) {
            // Nothing opened, so there is nothing to come back from.
            model_.part<NoticeModel>().setFailure(QStringLiteral("No web browser opened the account page: ") +
                                                  page.toString());
            return;
        }
        // Set only once the page has opened, so the constructor's handler does not read the
        // account again after a failed attempt.
        sentToDelete_ = true;
    });
    section->addRow(QStringLiteral("Delete account"),
                    QStringLiteral("Deletes your TESSARIN account on the archive's website, ") +
                        Archive::baseURL().host() + QStringLiteral("; the library on this computer stays."),
                    deleteButton);
    return in_;
}

// Hides QWidget::update(), so a plain update() in this class rewrites the panels instead of
// scheduling a repaint.
void AccountSection::update() {
    const ArchiveModel& archive = model_.part<ArchiveModel>();
    const std::optional<ArchiveAccount>& account = archive.archiveAccount();
    out_->setVisible(!account);
    in_->setVisible(account.has_value());
    const std::optional<QString>& problem = archive.archiveProblem();
    // The label sits inside the signed-out panel, so a problem reported while an account is
    // present stays unseen.
    problem_->setText(problem.value_or(QString()));
    problem_->setVisible(problem.has_value());
    if (!account) {
        // Forgetting the pair makes the next sign-in load the picture afresh, even for the same
        // account. A download that ends in the meantime finds avatarFor_ empty and draws nothing.
        avatarFor_.reset();
        return;
    }
    // Without a display name the address moves up to the name line, and its own line is hidden so
    // that it does not appear twice.
    name_->setText(account->displayName.value_or(account->email));
    email_->setText(account->email);
    email_->setVisible(account->displayName.has_value());
    organisation_->setText(organisationLine(*account));
    showAvatar(*account);
}

void AccountSection::showAvatar(const ArchiveAccount& account) {
    const QString letters = initials(account);
    const std::pair<QString, QString> wanted{letters, account.avatarUrl.value_or(QString())};
    // update() also runs for changes that leave the picture as it was, such as a new problem text;
    // the same initials and address then cost no new download.
    if (avatarFor_ == wanted)
        return;
    avatarFor_ = wanted;
    // abort() makes a running reply finish with an error, so its handler frees it and cannot put
    // the previous picture over the new one.
    if (avatarReply_)
        avatarReply_->abort();
    // The old picture has to go before drawAvatar() runs, which would otherwise draw it in place
    // of the new initials.
    avatarPhoto_ = QPixmap();
    drawAvatar();
    const QUrl address(wanted.second, QUrl::StrictMode);
    // Only an absolute address with a host is fetched; with anything else the initials stay.
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        return;
    QNetworkReply* reply = network_->get(QNetworkRequest(address));
    avatarReply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Deletion waits for the event loop, because the reply is still emitting its signal here.
        reply->deleteLater();
        QPixmap photo;
        // A failed download, or data that is no readable image, leaves the initials in place.
        if (reply->error() == QNetworkReply::NoError && photo.loadFromData(reply->readAll())) {
            avatarPhoto_ = photo;
            drawAvatar();
        }
    });
}

void AccountSection::drawAvatar() {
    if (avatarFor_)
        avatar_->setPixmap(
            avatarPicture(avatarFor_->first, avatarPhoto_, theme_, avatar_->devicePixelRatioF()));
}

} // namespace tessarin
