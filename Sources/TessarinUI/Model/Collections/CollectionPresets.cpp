/*
 * Stores metadata presets, binds them to collections, fills collections from them and moves them
 * to and from files. A draft that is applied is first checked by templateIsSound, then stored and
 * bound by bindPreset, and only then used to fill the collection's objects, with the blank values
 * recorded beforehand for undo. The plain reads log a catalogue error and return an empty result,
 * whereas checks and writes put it on the failure line. A helper that fails has already set that
 * line, so its callers just return.
 */
#include "TessarinUI/Model/Collections/CollectionPresets.h"

#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Collections/PresetFiles.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Undo/UndoStep.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace tessarin {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Decides which objects enter the undo batch in applyPresetToCollection, so it has to agree with
// what applyPresetToFolder regards as blank.
bool blankAfterTrim(const QString& text) {
    return text.trimmed().isEmpty();
}

// Stores the draft and binds it; with none, unbinds. (ok, the stored preset's id).
std::pair<bool, std::optional<qint64>> bindPreset(AppModel& model, const std::optional<PresetDraft>& draft,
                                                  qint64 folderId) {
    const Catalog& catalog = model.library().catalog();
    try {
        // Unbinding succeeds without an id, so a true first value alone does not promise a second.
        if (!draft) {
            setFolderPreset(catalog, std::nullopt, folderId);
            return {true, std::nullopt};
        }
        // The star also matches the empty text, so an empty name is refused together with one of
        // only spaces and tabs.
        static const QRegularExpression spacesAndTabs(
            QRegularExpression::anchoredPattern(QStringLiteral("[ \\t]*")));
        if (spacesAndTabs.match(draft->name).hasMatch()) {
            model.part<NoticeModel>().setFailure(QStringLiteral("A preset needs a name"));
            return {false, std::nullopt};
        }
        // A new draft has no id yet, so the binding must use the one savePreset returns.
        const qint64 id = savePreset(catalog, draft->id, draft->name, draft->fields);
        setFolderPreset(catalog, id, folderId);
        return {true, id};
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The preset could not be saved: " + errorText(error));
        return {false, std::nullopt};
    }
}

} // namespace

// An empty map can mean no metadata or a failed read; the caller cannot tell which.
FieldMap collectionMeta(const AppModel& model, qint64 folderId) {
    try {
        return folderMeta(model.library().catalog(), folderId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The collection's metadata could not be read:" << error.what();
        return {};
    }
}

std::vector<MetadataPreset> storedPresets(const AppModel& model) {
    try {
        return presets(model.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The presets could not be read:" << error.what();
        return {};
    }
}

std::optional<MetadataPreset> presetFor(const AppModel& model, qint64 folderId) {
    try {
        return presetForFolder(model.library().catalog(), folderId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The collection's preset could not be read:" << error.what();
        return std::nullopt;
    }
}

// A check that cannot be carried out counts as not sound, so callers never go on with unchecked
// values. `fromFile` is passed on to the check and also picks the verb in the message.
bool templateIsSound(AppModel& model, const FieldMap& fields, const QString& name, bool fromFile) {
    std::vector<QString> problems;
    try {
        problems = presetProblems(model.library().catalog(), fields, fromFile);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The template could not be checked: " + errorText(error));
        return false;
    }
    if (problems.empty())
        return true;
    QStringList first;
    for (size_t i = 0; i < problems.size() && i < 3; ++i)
        first << problems[i];
    QString line = QString::fromUtf8("“") + name + QString::fromUtf8("” was not ") +
                   (fromFile ? "read" : "applied") + ": " + first.join(QString::fromUtf8(" · "));
    // Matches the limit of three above: five problems show three and "and 2 more", exactly three
    // show no tail.
    if (problems.size() >= 4)
        line += QString::fromUtf8(" · and ") + QString::number(problems.size() - 3) + " more";
    model.part<NoticeModel>().setFailure(line);
    return false;
}

// The list is a temporary of this call, so the fields are returned as a copy. A refused template
// returns at once, which keeps templateIsSound's message from being replaced by the one below the
// loop.
std::optional<FieldMap> templateFields(AppModel& model, qint64 id) {
    for (const MetadataPreset& preset : storedPresets(model))
        if (preset.id == id) {
            if (!templateIsSound(model, preset.fields, preset.name, false))
                return std::nullopt;
            return preset.fields;
        }
    model.part<NoticeModel>().setFailure(QStringLiteral("That template is no longer there"));
    return std::nullopt;
}

bool saveCollectionMeta(AppModel& model, const FolderRef& folder, const FieldMap& meta,
                        const std::optional<PresetDraft>& draft) {
    // Binding goes first, so a draft without a name stops everything before the collection's
    // metadata is written.
    if (!bindPreset(model, draft, folder.id).first)
        return false;
    try {
        saveFolderMeta(model.library().catalog(), folder.id, meta);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The metadata could not be saved: " + errorText(error));
        return false;
    }
    model.part<NoticeModel>().setNotice(QString::fromUtf8("Metadata saved for “") + folder.name +
                                        QString::fromUtf8("”"));
    model.part<GalleryModel>().reloadCards();
    return true;
}

std::optional<qint64> applyPresetToCollection(AppModel& model, const PresetDraft& draft,
                                              const FolderRef& folder) {
    // Checked before bindPreset, so a refused template is neither stored nor bound.
    if (!templateIsSound(model, draft.fields, draft.name, false))
        return std::nullopt;
    const auto [ok, id] = bindPreset(model, draft, folder.id);
    if (!ok || !id)
        return std::nullopt;
    const Catalog& catalog = model.library().catalog();
    PresetFill fill;
    UndoStep::Batch undo;
    std::vector<qint64> members;
    try {
        members = liveMembers(catalog, folder.id);
        // Must run before the fill, because afterwards the blanks can no longer be told from
        // values that were there. Each field gets one step with just the objects that were blank:
        // if 4 holds "", 5 holds "x" and 6 holds " ", the step records 4 and 6 with their old
        // values and leaves 5 out.
        for (const auto& [key, value] : draft.fields) {
            std::map<qint64, QString> blanks;
            for (const auto& [object, held] : metadataValue(catalog, key, members))
                if (blankAfterTrim(held))
                    blanks[object] = held;
            if (!blanks.empty())
                undo.steps.push_back(UndoStep{UndoStep::Metadata{key, blanks}});
        }
        // Takes only the collection's id, which is why the draft had to be bound to it first.
        fill = applyPresetToFolder(catalog, folder.id);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The preset could not be applied: " + errorText(error));
        // The id is returned in spite of the failure, because the preset has been stored and bound
        // by now.
        return id;
    }
    // Without a filled field there is nothing to take back, and an empty step would use up one
    // press of undo.
    if (fill.fields > 0 && !undo.steps.empty())
        model.part<UndoModel>().remember(UndoStep{undo});
    if (fill.objects > 0)
        model.part<NoticeModel>().setNotice(
            "Filled " + QString::number(fill.fields) + (fill.fields == 1 ? " blank field" : " blank fields") +
            " on " + QString::number(fill.objects) + (fill.objects == 1 ? " object" : " objects") +
            QString::fromUtf8(" — Ctrl+Z empties them again"));
    else
        model.part<NoticeModel>().setNotice(
            QString::fromUtf8("Nothing to fill in — every object here already has these fields"));
    // Names all live members, not just the filled ones, and is sent also when nothing was filled.
    model.part<CatalogChanges>().announce({members, Change::record});
    return id;
}

// Each run of other characters becomes one underscore, so "Maps: A/B " gives "Maps_ A_B". The
// Unicode option keeps accented and non-Latin letters. The emptiness test has to follow the
// trimming, so that a name of spaces becomes "preset".
QString presetFileName(const QString& draftName) {
    static const QRegularExpression outside(QStringLiteral("[^\\w\\-. ]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    QString base = QString(draftName).replace(outside, QStringLiteral("_"));
    static const QRegularExpression edges(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    base.remove(edges);
    if (base.isEmpty())
        base = QStringLiteral("preset");
    return base + "." + PresetFile::fileExtension;
}

void exportPreset(AppModel& model, const PresetDraft& draft, const QString& path) {
    QSaveFile file(path);
    // The conditions run in order and stop at the first failure. QSaveFile replaces the target
    // only on commit, so a failed open or write leaves a file already at `path` as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(PresetFile::text(draft.name, draft.fields).toUtf8()) < 0 || !file.commit()) {
        model.part<NoticeModel>().setFailure("The template could not be saved: " + file.errorString());
        return;
    }
    model.part<NoticeModel>().setNotice(QStringLiteral("Template saved"));
}

std::optional<MetadataPreset> importPreset(AppModel& model, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        model.part<NoticeModel>().setFailure(QStringLiteral("That file could not be read."));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    // Finds bytes that are not valid UTF-8: they decode to replacement characters, which encode
    // differently. A lone 0xFF, for example, comes back as three bytes.
    if (text.toUtf8() != bytes) {
        model.part<NoticeModel>().setFailure(QStringLiteral("That file could not be read."));
        return std::nullopt;
    }
    const auto read = PresetFile::read(text);
    if (!read) {
        model.part<NoticeModel>().setFailure(QStringLiteral("That is not a TESSARIN metadata template."));
        return std::nullopt;
    }
    if (!templateIsSound(model, read->second, read->first, true))
        return std::nullopt;
    qint64 id = 0;
    try {
        // Passing no id stores a new preset instead of changing an existing one.
        id = savePreset(model.library().catalog(), std::nullopt, read->first, read->second);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure("The template could not be saved: " + errorText(error));
        return std::nullopt;
    }
    model.part<NoticeModel>().setNotice(QString::fromUtf8("Read “") + read->first + QString::fromUtf8("”"));
    // Returns the preset as the catalogue now holds it. None at this point means it could not be
    // read back, not that storing failed.
    for (const MetadataPreset& each : storedPresets(model))
        if (each.id == id)
            return each;
    return std::nullopt;
}

} // namespace tessarin
