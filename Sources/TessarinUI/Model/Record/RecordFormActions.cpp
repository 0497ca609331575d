/*
 * Fills records from templates, saves and imports templates, and adds, renames and removes custom
 * fields. A write that throws becomes a failure line and ends the function before anything is
 * announced; one that succeeds is announced as Change::record. Imports and custom field changes
 * name no object in that announcement, as they do not belong to a single record. applyTemplate()
 * also collects undo steps before it writes, and removeCustomField() reloads the grid.
 */
#include "TessarinUI/Model/Record/RecordFormActions.h"

#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Text/TextTrim.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionPresets.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QFileDialog>

namespace tessarin::RecordForms {

namespace {

void failWith(AppModel& model, const QString& prefix, const std::exception& error) {
    // Nothing is put between the two parts, so callers end the prefix with its own colon and
    // space.
    model.part<NoticeModel>().setFailure(prefix + QString::fromUtf8(error.what()));
}

QString plural(int n, const QString& word) {
    // Gives "1 object", "3 objects" and "0 objects"; it suits only words that take a plain s.
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

QString objectCount(int n) {
    return plural(n, QStringLiteral("object"));
}

void applyTemplate(AppModel& model, qint64 presetId, qint64 objectId) {
    const Catalog& catalog = model.library().catalog();
    const std::optional<FieldMap> fields = templateFields(model, presetId);
    // Without the template's fields nothing is written, and no message is set here.
    if (!fields)
        return;
    UndoStep::Batch before;
    int filled = 0;
    try {
        // The old values have to be collected before applyPreset() writes; afterwards the fields
        // that were empty can no longer be told apart.
        const std::map<QString, QString> values = metadataValues(catalog, objectId);
        for (const auto& [field, value] : *fields) {
            const auto held = values.find(field);
            // A missing value and a blank one both count as empty. With title "Bowl", period " "
            // and no place, a template of all three gives steps for period, back to " ", and
            // place, back to "". The test must agree with what applyPreset() fills, or undo would
            // miss a field.
            if (held == values.end() || held->second.trimmed().isEmpty())
                before.steps.push_back(UndoStep{UndoStep::Metadata{
                    field, {{objectId, held == values.end() ? QString() : held->second}}}});
        }
        filled = applyPreset(catalog, presetId, {objectId});
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The template was not applied: "), error);
        return;
    }
    // The count of fields really filled decides, so a template that filled nothing leaves no empty
    // undo step.
    if (filled > 0)
        model.part<UndoModel>().remember(UndoStep{before});
    model.part<CatalogChanges>().announce({{objectId}, Change::record});
    model.part<NoticeModel>().setNotice(
        filled > 0 ? QStringLiteral("Filled ") + plural(filled, QStringLiteral("empty field")) +
                         QStringLiteral(" — Ctrl+Z empties them again")
                   : QStringLiteral("Nothing to fill in — this record already has those fields"));
}

void saveTemplate(AppModel& model, qint64 objectId, const QString& name) {
    // Trimmed once, so that the saved name and the one in the notice agree.
    const QString trimmed = TextTrim::trimSpacesAndTabs(name);
    try {
        savePreset(model.library().catalog(), objectId, trimmed);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The template could not be saved: "), error);
        return;
    }
    model.part<CatalogChanges>().announce({{objectId}, Change::record});
    model.part<NoticeModel>().setNotice(QStringLiteral("Saved “") + trimmed + QStringLiteral("”"));
}

std::optional<MetadataPreset> importPreset(AppModel& model, const QString& path) {
    std::optional<MetadataPreset> read = tessarin::importPreset(model, path);
    // Announced only when a template was read.
    if (read)
        model.part<CatalogChanges>().announce({{}, Change::record});
    return read;
}

std::optional<MetadataPreset> importPresetFromDialog(AppModel& model) {
    const QString path = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open a template"), QString(),
                                                      QStringLiteral("Templates (*.json)"));
    // Cancelling gives the same none as an import that yielded nothing, so the caller cannot tell
    // the two apart.
    if (path.isEmpty())
        return std::nullopt;
    return RecordForms::importPreset(model, path);
}

bool addCustomField(AppModel& model, const QString& label, FieldType type,
                    const std::vector<QString>& options) {
    try {
        tessarin::addCustomField(model.library().catalog(), label, type, options);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The field was not added: "), error);
        // The failure line is already set when the caller sees false.
        return false;
    }
    model.part<CatalogChanges>().announce({{}, Change::record});
    return true;
}

void renameCustomField(AppModel& model, const QString& key, const QString& to) {
    try {
        tessarin::renameCustomField(model.library().catalog(), key, to);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The field was not renamed: "), error);
        return;
    }
    model.part<CatalogChanges>().announce({{}, Change::record});
}

void removeCustomField(AppModel& model, const QString& key) {
    int held = 0;
    try {
        held = tessarin::removeCustomField(model.library().catalog(), key);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The field was not removed: "), error);
        return;
    }
    model.part<CatalogChanges>().announce({{}, Change::record});
    // The removed values may be what a search matched: the whole grid is read again.
    model.part<SortModel>().reload();
    // The count handed back by the removal goes into the notice: 3 gives "Field removed, with its
    // value on 3 objects.", and 0 gives the short form.
    model.part<NoticeModel>().setNotice(held > 0 ? QStringLiteral("Field removed, with its value on ") +
                                                       objectCount(held) + QStringLiteral(".")
                                                 : QStringLiteral("Field removed."));
}

} // namespace tessarin::RecordForms
