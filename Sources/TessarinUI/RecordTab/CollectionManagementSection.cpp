#include "TessarinUI/RecordTab/CollectionManagementSection.h"

#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinCore/CollectionManagement/CollectionStatus.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

QLabel* sectionText(const QString& text, int pixels, QFont::Weight weight, const QColor& color,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(pixels, weight));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    return label;
}

// The entry's first three stored values in the procedure's field order, its date field left out.
QString entryText(const Procedure& procedure, const ProcedureEntry& entry, const StorageLevels& levels) {
    QStringList texts;
    for (const ProcedureField& field : procedure.fields) {
        if (field.key == procedure.dateField)
            continue;
        if (field.kind.kind == ProcedureField::Kind::Case::storage) {
            const auto place = entry.places.find(field.key);
            if (place != entry.places.end() && !place->second.empty())
                texts << levels.describe(place->second);
        } else if (const auto value = entry.values.find(field.key); value != entry.values.end()) {
            texts << value->second;
        }
    }
    return texts.mid(0, 3).join(QStringLiteral(" · "));
}

// A procedure's header: the chevron in a column of its own, the name, and how many entries the object
// has of it in quiet digits of one width; a click anywhere on it folds or unfolds the list.
class FoldHeader : public QAbstractButton {
public:
    FoldHeader(const QString& name, size_t count, bool unfolded, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        auto* chevron = new QLabel(this);
        chevron->setPixmap(
            Symbols::pixmap(unfolded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 9,
                            theme.stone, devicePixelRatioF()));
        chevron->setFixedWidth(10);
        chevron->setAlignment(Qt::AlignCenter);
        row->addWidget(chevron);
        auto* title = sectionText(name, 12, QFont::Medium, theme.ink, this);
        title->setWordWrap(false);
        row->addWidget(title);
        if (count > 0) {
            // The window's face draws every digit at one width, so counts line up.
            auto* number = sectionText(QString::number(count), 11, QFont::Normal, theme.stone, this);
            number->setObjectName(QStringLiteral("count"));
            number->setWordWrap(false);
            row->addWidget(number);
        }
        for (QLabel* label : findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

void openForm(AppModel& model, const QString& procedure, qint64 object, std::optional<qint64> entry) {
    model.part<WindowState>().setProcedureForm(ProcedureForm{procedure, {object}, entry});
}

} // namespace

void removeProcedureEntry(AppModel& model, qint64 entry, qint64 object) {
    try {
        removeProcedureEntry(model.library().catalog(), entry, object);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure(QStringLiteral("The entry was not removed: ") +
                                             QString::fromUtf8(error.what()));
        return;
    }
    model.part<CatalogChanges>().announce({{object}, Change::record});
}

std::vector<Procedure> CollectionManagementSection::shown(const std::vector<Procedure>& enabled,
                                                          const std::vector<ProcedureEntry>& entries) {
    std::vector<Procedure> list = enabled;
    for (const ProcedureEntry& entry : entries) {
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [&](const Procedure& p) { return p.id == entry.procedure; });
        if (!listed)
            if (const auto procedure = Procedures::procedure(entry.procedure))
                list.push_back(*procedure);
    }
    const auto rank = [](const Procedure& p) {
        const auto& all = Procedures::all();
        return std::find_if(all.begin(), all.end(), [&](const Procedure& each) { return each.id == p.id; }) -
               all.begin();
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const Procedure& a, const Procedure& b) { return rank(a) < rank(b); });
    return list;
}

CollectionManagementSection::CollectionManagementSection(AppModel& model, qint64 id, const ViewEnv& env,
                                                         QWidget* parent)
    : CollectionManagementSection(model, id, recordFacts(model.library().catalog(), id), env, parent) {}

CollectionManagementSection::CollectionManagementSection(AppModel& model, qint64 id, const RecordFacts& facts,
                                                         const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    showFacts(facts);
}

void CollectionManagementSection::setOpen(const QString& procedure, bool open) {
    if (open)
        open_.insert(procedure);
    else
        open_.remove(procedure);
    build();
}

void CollectionManagementSection::refresh() {
    showFacts(recordFacts(model_.library().catalog(), id_));
}

void CollectionManagementSection::showFacts(const RecordFacts& facts) {
    Shown now{facts.entries, facts.enabledProcedures, facts.storageLevels};
    if (content_ && now == shown_)
        return;
    shown_ = std::move(now);
    build();
}

void CollectionManagementSection::build() {
    if (content_)
        discard(content_);
    content_ = column(8, this);
    stack_->addWidget(content_);
    const Theme& theme = env_.colors();
    const std::vector<ProcedureEntry>& entries = shown_.entries;
    const std::vector<Procedure>& enabled = shown_.enabled;
    const StorageLevels levels(shown_.levels);
    const CollectionStatus status = CollectionStatus::from(entries);

    auto* now = column(3, content_);
    auto line = [&](const QString& label, const QString& value, std::optional<QColor> color) {
        auto* row = new QWidget(now);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = sectionText(label, 12, QFont::Normal, color.value_or(theme.muted), row);
        name->setFixedWidth(80);
        layout->addWidget(name, 0, Qt::AlignTop);
        layout->addWidget(sectionText(value, 12, QFont::Medium, color.value_or(theme.ink), row), 1);
        now->layout()->addWidget(row);
    };
    if (status.deaccessioned)
        line(QStringLiteral("Deaccessioned"), *status.deaccessioned, Theme::danger);
    if (status.missing)
        line(QStringLiteral("Missing"), QStringLiteral("not found where recorded"), Theme::danger);
    if (status.location)
        line(QStringLiteral("Location"),
             levels.describe(*status.location) +
                 (status.locationSince ? QStringLiteral(" · since ") + *status.locationSince : QString()),
             std::nullopt);
    if (status.onLoanTo)
        line(QStringLiteral("On loan"),
             *status.onLoanTo +
                 (status.onLoanUntil ? QStringLiteral(", due back ") + *status.onLoanUntil : QString()),
             std::nullopt);
    if (status.condition)
        line(QStringLiteral("Condition"),
             *status.condition +
                 (status.conditionOn ? QStringLiteral(" · ") + *status.conditionOn : QString()),
             std::nullopt);
    content_->layout()->addWidget(now);

    const std::vector<Procedure> procedures = shown(enabled, entries);
    if (procedures.empty()) {
        content_->layout()->addWidget(
            new Hint(QStringLiteral("No procedures chosen. Choose them in Settings › Collection management."),
                     env_, std::nullopt, content_));
        return;
    }
    for (const Procedure& procedure : procedures) {
        std::vector<const ProcedureEntry*> own;
        for (const ProcedureEntry& entry : entries)
            if (entry.procedure == procedure.id)
                own.push_back(&entry);
        const bool unfolded = open_.contains(procedure.id);
        auto* block = column(4, content_);
        block->setObjectName(QStringLiteral("procedure.") + procedure.id);
        auto* header = new QWidget(block);
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        auto* fold = new FoldHeader(procedure.name, own.size(), unfolded, theme, header);
        fold->setObjectName(QStringLiteral("fold"));
        Tooltip::attach(fold, procedure.summary);
        const QString id = procedure.id;
        connect(fold, &QAbstractButton::clicked, this, [this, id] { setOpen(id, !open_.contains(id)); });
        headerRow->addWidget(fold);
        headerRow->addStretch(1);
        auto* add = new QToolButton(header);
        add->setObjectName(QStringLiteral("add"));
        add->setAutoRaise(true);
        add->setIcon(Symbols::pixmap(QStringLiteral("plus"), 11, theme.muted));
        Tooltip::attach(add, procedure.kind == Procedure::Kind::single && !own.empty()
                                 ? QStringLiteral("Replace the record")
                                 : QStringLiteral("Add an entry"));
        connect(add, &QToolButton::clicked, this, [this, id] { openForm(model_, id, id_, std::nullopt); });
        headerRow->addWidget(add);
        block->layout()->addWidget(header);
        if (unfolded && own.empty()) {
            auto* nothing =
                sectionText(QStringLiteral("Nothing recorded."), 11, QFont::Normal, theme.stone, block);
            nothing->setContentsMargins(15, 0, 0, 0);
            block->layout()->addWidget(nothing);
        }
        if (unfolded)
            for (const ProcedureEntry* entry : own) {
                auto* row = new QWidget(block);
                row->setObjectName(QStringLiteral("entry.%1").arg(entry->id));
                auto* layout = new QHBoxLayout(row);
                layout->setContentsMargins(15, 0, 0, 0);
                layout->setSpacing(6);
                auto* date = sectionText(entry->date, 11, QFont::Normal, theme.muted, row);
                date->setFixedWidth(72);
                layout->addWidget(date, 0, Qt::AlignTop);
                auto* texts = column(1, row);
                texts->layout()->addWidget(
                    sectionText(entryText(procedure, *entry, levels), 11, QFont::Normal, theme.ink, texts));
                if (entry->objectCount >= 2) {
                    const int others = entry->objectCount - 1;
                    texts->layout()->addWidget(sectionText(
                        QStringLiteral("with %1 other object%2").arg(others).arg(others == 1 ? "" : "s"), 10,
                        QFont::Normal, theme.stone, texts));
                }
                layout->addWidget(texts, 1);
                auto* more = new QToolButton(row);
                more->setObjectName(QStringLiteral("more"));
                more->setAutoRaise(true);
                more->setIcon(Symbols::pixmap(QStringLiteral("ellipsis"), 11, theme.ink));
                more->setPopupMode(QToolButton::InstantPopup);
                more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
                auto* menu = new QMenu(more);
                const qint64 entryId = entry->id;
                menu->addAction(QStringLiteral("Edit…"), this,
                                [this, id, entryId] { openForm(model_, id, id_, entryId); });
                menu->addAction(entry->objectCount < 2 ? QStringLiteral("Remove")
                                                       : QStringLiteral("Remove for This Object"),
                                this, [this, entryId] { removeProcedureEntry(model_, entryId, id_); });
                giveMnemonics(menu);
                more->setMenu(menu);
                layout->addWidget(more, 0, Qt::AlignTop);
                block->layout()->addWidget(row);
            }
        content_->layout()->addWidget(block);
    }
}

} // namespace tessarin
