#include "TessarinUI/Export/ExportWhatStep.h"

#include "TessarinUI/Export/ExportContentsList.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr std::size_t kReviewOpenUpTo = 40;
constexpr std::size_t kFileListUpTo = 300;

QPushButton* whatLinkButton(const QString& title, const QColor& color, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    QFont font = Fonts::system(12);
    font.setUnderline(true);
    button->setFont(font);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: left; }")
            .arg(color.name()));
    return button;
}

} // namespace

ExportWhatStep::ExportWhatStep(ExportView& view, QWidget* parent)
    : ExportCard(view.env().colors(), parent), view_(view) {
    const Theme& theme = view_.env().colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    review_ = new QWidget(this);
    auto* reviewColumn = new QVBoxLayout(review_);
    reviewColumn->setContentsMargins(0, 0, 0, 0);
    reviewColumn->setSpacing(8);
    reviewLabel_ = exportText::section(QString(), theme, review_);
    reviewColumn->addWidget(reviewLabel_);
    galleryHolder_ = new QWidget(review_);
    auto* galleryLayout = new QVBoxLayout(galleryHolder_);
    galleryLayout->setContentsMargins(0, 0, 0, 0);
    reviewColumn->addWidget(galleryHolder_);
    column->addWidget(review_);
    connect(&view_, &ExportView::redraw, this, &ExportWhatStep::rebuild);
    rebuild();
}

bool ExportWhatStep::reviewOpen(const std::optional<bool>& chosen, std::size_t shown) {
    return chosen.value_or(shown <= kReviewOpenUpTo);
}

QString ExportWhatStep::reviewTitle(bool open, std::size_t shown) {
    return open ? QStringLiteral("Hide the pictures")
                : "Review " + exportWindow::counted(qint64(shown), "object");
}

ExportWhatStep::Counts ExportWhatStep::counts(const std::vector<qint64>& chosen,
                                              const std::vector<ExportItem>& plan,
                                              const std::map<qint64, ObjectExportParts>& partsIndex) {
    std::set<qint64> candidates(chosen.begin(), chosen.end());
    for (const ExportItem& item : plan)
        candidates.insert(item.id);
    Counts counts;
    std::set<qint64> groups;
    for (const auto& [id, parts] : partsIndex) {
        if (!candidates.count(parts.id))
            continue;
        counts.availableAngles += int(parts.angles.size());
        counts.availableAttachments += int(parts.attachments.size());
        if (parts.group)
            groups.insert(parts.group->id);
    }
    counts.groups = int(groups.size());
    for (const ExportItem& item : plan) {
        counts.plannedAngles += int(item.angles.size());
        counts.plannedAttachments += int(item.attachments.size());
        counts.pulledIn += item.pulledIn ? 1 : 0;
    }
    return counts;
}

QStringList ExportWhatStep::details(const Counts& counts, const ExportStepState& choices) {
    const QString none = QStringLiteral("none in this export");
    QString angles = none;
    if (counts.availableAngles > 0)
        angles = choices.exportTarget == ExportTarget::archive
                     ? QStringLiteral("the archive does not take angles yet")
                     : QString::number(choices.exportParts.angles ? counts.plannedAngles : 0) + " of " +
                           QString::number(counts.availableAngles);
    QString fragments = none;
    if (counts.groups > 0) {
        fragments = exportWindow::counted(counts.groups, "group");
        if (choices.exportParts.fragments && counts.pulledIn > 0)
            fragments += ", " + exportWindow::counted(counts.pulledIn, "more piece") + " come with them";
    }
    QString attachments = none;
    if (counts.availableAttachments > 0)
        attachments = QString::number(choices.exportParts.attachments ? counts.plannedAttachments : 0) +
                      " of " + QString::number(counts.availableAttachments);
    return {angles, fragments, attachments};
}

void ExportWhatStep::rebuild() {
    const Theme& theme = view_.env().colors();
    AppModel& model = view_.model();
    const ExportWindowState& state = view_.state();
    ExportModel& exporting = model.part<ExportModel>();
    const ExportStepState& choices = exporting.exportStep();
    const SortGridState& grid = model.part<SortModel>().grid();
    const std::vector<qint64> ids = view_.shownIDs();
    const bool open = reviewOpen(state.reviewOpen, ids.size());
    auto* column = static_cast<QVBoxLayout*>(layout());

    delete head_;
    head_ = new QWidget(this);
    auto* head = new QVBoxLayout(head_);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    column->insertWidget(0, head_);
    // Shown once whole, at every way out: children added to a shown widget appear only a turn later.
    const auto showHead = qScopeGuard([this] { head_->show(); });

    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(new ExportStepTitle(1, QStringLiteral("What"), theme, head_));
    titleRow->addStretch(1);
    if (!ids.empty()) {
        auto* review = whatLinkButton(reviewTitle(open, ids.size()), theme.muted, head_);
        connect(review, &QPushButton::clicked, this,
                [this, open] { view_.changeState([open](ExportWindowState& s) { s.reviewOpen = !open; }); });
        titleRow->addWidget(review);
    }
    head->addLayout(titleRow);

    auto* scopeRow = new QHBoxLayout();
    scopeRow->setSpacing(22);
    const bool selectionEmpty = grid.selection.empty();
    const bool selectionOn = choices.exportScope == ExportScope::selection && !selectionEmpty;
    scopeRow->addWidget(new RadioRow(
        "Everything in view (" + QString::number(grid.cards.size()) + ")", !selectionOn, false, theme,
        [&exporting] { exporting.setExportScope(ExportScope::all); }, head_));
    scopeRow->addWidget(new RadioRow(
        "Selection from Sort (" + QString::number(grid.selection.size()) + ")", selectionOn, selectionEmpty,
        theme, [&exporting] { exporting.setExportScope(ExportScope::selection); }, head_));
    scopeRow->addStretch(1);
    head->addLayout(scopeRow);

    review_->setVisible(!ids.empty() && open);
    delete files_;
    files_ = nullptr;
    if (ids.empty()) {
        head->addWidget(
            exportText::make(QStringLiteral("Nothing to export in this view."), 11, theme.stone, head_));
        return;
    }

    const Counts counted = counts(exporting.exportIDs(), state.plan, state.partsIndex);
    const QStringList detail = details(counted, choices);
    head->addWidget(exportText::section(QStringLiteral("Include"), theme, head_));
    const std::pair<QString, bool ExportParts::*> switches[] = {
        {QStringLiteral("Include angles"), &ExportParts::angles},
        {QStringLiteral("Include fragments"), &ExportParts::fragments},
        {QStringLiteral("Include attachments"), &ExportParts::attachments},
    };
    for (int row = 0; row < 3; ++row) {
        auto* line = new QHBoxLayout();
        line->setSpacing(6);
        const auto field = switches[row].second;
        line->addWidget(new CheckRow(
            switches[row].first, 12, choices.exportParts.*field, false, theme,
            [&exporting, field](bool on) {
                ExportParts parts = exporting.exportStep().exportParts;
                parts.*field = on;
                exporting.setExportParts(std::move(parts));
            },
            head_));
        line->addWidget(exportText::make(detail[row], 11, theme.stone, head_, QFont::Normal, true));
        line->addStretch(1);
        head->addLayout(line);
    }
    if (counted.availableAngles + counted.groups + counted.availableAttachments >= 1)
        head->addWidget(exportText::make(
            QStringLiteral("Point at an image below to leave out single angles, pieces or attachments. Each "
                           "object gets its own folder, with its angles and attachments inside."),
            11, theme.stone, head_));

    if (!open)
        return;
    reviewLabel_->setText(("Pictures in this export (" + QString::number(ids.size()) + ")").toUpper());
    if (state.plan.size() > kFileListUpTo)
        return;
    files_ = new QWidget(this);
    auto* files = new QVBoxLayout(files_);
    files->setContentsMargins(0, 4, 0, 0);
    files->setSpacing(6);
    auto* disclose = new QPushButton(QStringLiteral("The files, by name"), files_);
    disclose->setFont(Fonts::system(12, QFont::Medium));
    disclose->setFlat(true);
    disclose->setCursor(Qt::PointingHandCursor);
    disclose->setIcon(QIcon(Symbols::pixmap(state.fileListOpen ? "chevron.down" : "chevron.right", 12,
                                            theme.ink, devicePixelRatioF())));
    disclose->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; text-align: left; }")
            .arg(theme.ink.name()));
    connect(disclose, &QPushButton::clicked, this,
            [this] { view_.changeState([](ExportWindowState& s) { s.fileListOpen = !s.fileListOpen; }); });
    files->addWidget(disclose, 0, Qt::AlignLeft);
    if (state.fileListOpen)
        files->addWidget(new ExportContentsList(state.plan, state.names, choices.exportTarget, theme,
                                                view_.env().isSnapshot, files_));
    column->addWidget(files_);
    files_->show();
}

} // namespace tessarin
