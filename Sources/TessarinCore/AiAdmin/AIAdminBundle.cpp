/*
 * Packs an extension bundle, a zip with a manifest, a launcher script and perhaps an icon, and
 * reads a JSON record to tell whether the extension is installed. make() drives the packing:
 * manifest() and starter() produce the contents, add() hands them to libzip, and the archive is
 * written under a temporary name before it takes the final one. Packing failures surface as
 * BundleError. The extension's name links the two halves, since it is written to the manifest and
 * looked for in the record.
 */
#include "TessarinCore/AiAdmin/AIAdminBundle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <cstdio>
#include <sys/stat.h>
#include <zip.h>

namespace tessarin::AIAdminBundle {

namespace {

const QString homepage = QStringLiteral("https://tessarin.app");
// Serves as the zip entry's path and as the manifest's entry point and command, so the three
// agree.
const QString starterPath = QStringLiteral("server/tessarin-mcp");

QString normalisedVersion(const QString& version) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    QStringList pieces;
    for (const QString& piece : version.split('.', Qt::SkipEmptyParts)) {
        bool fits = false;
        piece.toLongLong(&fits);
        // Each test catches what the other lets through: toLongLong() tolerates surrounding
        // spaces, and the pattern accepts digits too many for 64 bits.
        if (whole.match(piece).hasMatch() && fits)
            pieces << piece;
    }
    if (pieces.isEmpty())
        pieces << QStringLiteral("1");
    while (pieces.size() < 3)
        pieces << QStringLiteral("0");
    return pieces.mid(0, 3).join('.');
}

// Pretty JSON with sorted keys (QJsonObject keeps its keys sorted) and "/" left as it is.
QByteArray pretty(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void add(zip_t* archive, const QString& path, const QByteArray& bytes, std::optional<mode_t> mode) {
    // libzip reads the source when the archive is closed, so the bytes are copied into its care.
    void* copy = malloc(size_t(bytes.size()));
    // malloc() may return null for zero bytes, so null is a failure only when there is something
    // to copy.
    if (!copy && !bytes.isEmpty())
        throw BundleError(QStringLiteral("The Claude extension could not be packed."));
    memcpy(copy, bytes.constData(), size_t(bytes.size()));
    // The final 1 tells libzip to free the buffer along with the source, so from here on the copy
    // must not be freed separately.
    zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
    if (!source) {
        // Without a source, libzip has not taken the buffer, so it is still ours to free.
        free(copy);
        throw BundleError(QStringLiteral("The Claude extension could not be packed."));
    }
    const zip_int64_t index = zip_file_add(archive, path.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive owns the source only once the add succeeds. Until then it has to be released
        // here, which frees the copied bytes too.
        zip_source_free(source);
        throw BundleError(QStringLiteral("The Claude extension could not be packed."));
    }
    // For Unix entries the file type and permissions sit in the upper 16 bits of the attributes: a
    // mode of 0755 with the regular-file bit is 0x81ED, stored as 0x81ED0000. Without a mode the
    // entry keeps libzip's default attributes.
    if (mode && zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                 zip_uint32_t(S_IFREG | *mode) << 16) < 0)
        throw BundleError(QStringLiteral("The Claude extension could not be packed."));
}

} // namespace

// installedInClaude() compares against this same name, so after a change here it would no longer
// recognise an extension installed under the old one.
const QString name = QStringLiteral("tessarin-ai-admin");

// manifest() copies the list in this order. It only announces the tools; adding an entry here does
// not implement one.
const std::vector<std::pair<QString, QString>>& tools() {
    static const std::vector<std::pair<QString, QString>> list{
        {"search_objects", "Search the objects in your TESSARIN library"},
        {"get_object", "Read one object's record in full"},
        {"list_collections", "List your collections"},
        {"list_places", "List the places of your physical archive"},
        {"list_canvases", "List your canvases"},
        {"list_procedures", "List the collection-management procedures and their fields"},
        {"find_place", "Look a place up on the map"},
        {"library_health", "Count what the library lacks: licences, inventory numbers, datings, scales"},
        {"update_metadata", "Change one object's record"},
        {"set_licence", "Set the licence on objects"},
        {"add_to_collection", "Add objects to a collection"},
        {"move_to_place", "Move objects to a place in the physical archive"},
        {"bulk_update", "Change many objects — always shown first, made only when you agree"},
        {"publish", "Publish objects in the web archive — only after you approve it in TESSARIN"},
        {"retract", "Withdraw objects from the web archive — only after you approve it in TESSARIN"},
        {"add_procedure_entry",
         "Record collection management: condition, loans, valuation, movements and more"},
        {"set_find_spot", "Set where objects were found, on the map — kept private to you"},
        {"undo_session", "Take back everything changed in this conversation"},
    };
    return list;
}

QByteArray manifest(const QString& version, bool hasIcon) {
    QJsonArray toolList;
    for (const auto& [tool, description] : tools())
        toolList.append(QJsonObject{{"name", tool}, {"description", description}});
    const QString longDescription = QStringLiteral(
        "Lets Claude reach the TESSARIN library on this computer — not the public web archive. the TESSARIN "
        "app "
        "must be open, with Settings › AI admin turned on.\n\n"
        "Claude can search the library, open records and count what is missing. It can also change "
        "records, licences, collections, places, find spots and collection management. A change to "
        "many objects is always shown first and made only when you agree; publishing needs your "
        "approval in the TESSARIN app; everything Claude changed can be taken back.\n\n"
        "Claude runs on your own Claude account. TESSARIN runs no AI.");
    // "${__dirname}" goes into the manifest literally, as a placeholder for the program that loads
    // the bundle; nothing expands it here.
    QJsonObject object{
        {"manifest_version", "0.3"},
        {"name", name},
        {"display_name", "TESSARIN AI admin"},
        {"version", normalisedVersion(version)},
        {"description", "Work on your TESSARIN library: search it, see what is missing, and put it right."},
        {"long_description", longDescription},
        {"author", QJsonObject{{"name", "TESSARIN"}, {"url", homepage}}},
        {"homepage", homepage},
        {"server", QJsonObject{{"type", "binary"},
                               {"entry_point", starterPath},
                               {"mcp_config", QJsonObject{{"command", "${__dirname}/" + starterPath},
                                                          {"args", QJsonArray{}},
                                                          {"env", QJsonObject{}}}}}},
        {"tools", toolList},
        {"compatibility", QJsonObject{{"platforms", QJsonArray{"linux"}}}},
    };
    // Set only when make() also packs icon.png, so the manifest does not name a file the bundle
    // lacks.
    if (hasIcon)
        object["icon"] = "icon.png";
    return pretty(object);
}

// Takes the folder that holds tessarin-mcp, not the path of the program. The script tries that
// folder first, then the usual install folders, and exec replaces the shell with the first
// executable found, passing its arguments on. If none is found it writes to stderr and exits with
// 1.
QString starter(const QString& appPath) {
    QString quoted = appPath;
    // Inside single quotes the shell expands nothing, but a quote in the path would end the
    // string. Each one therefore closes it, adds an escaped quote and opens it again: /opt/it's
    // becomes '/opt/it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral("#!/bin/sh\n"
                          "# TESSARIN AI admin: start tessarin-mcp beside the TESSARIN app.\n") +
           "for app in '" + quoted + "' \"/usr/bin\" \"/usr/local/bin\" \"$HOME/.local/bin\"; do\n" +
           QStringLiteral("  if [ -x \"$app/tessarin-mcp\" ]; then\n"
                          "    exec \"$app/tessarin-mcp\" \"$@\"\n"
                          "  fi\n"
                          "done\n"
                          "echo \"The TESSARIN app is not installed on this computer.\" >&2\n"
                          "exit 1\n");
}

QString make(const QString& folder, const QString& appPath, const QString& version,
             const std::optional<QByteArray>& icon) {
    const QString bundle = QDir(folder).filePath(QStringLiteral("TESSARIN.mcpb"));
    // The temporary file sits in the target folder so that the later rename stays within one file
    // system. The fresh UUID keeps separate runs from sharing a name.
    const QString work = QDir(folder).filePath("mcpb-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The bundle already there stays until the new one is whole: a failed pack leaves it.
    int error = 0;
    // ZIP_EXCL makes opening fail if the file exists, so an old file is not taken over and
    // extended.
    zip_t* archive = zip_open(work.toUtf8().constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        throw BundleError(QStringLiteral("The Claude extension could not be packed."));
    try {
        add(archive, QStringLiteral("manifest.json"), manifest(version, icon.has_value()), std::nullopt);
        add(archive, starterPath, starter(appPath).toUtf8(), mode_t(0755));
        if (icon)
            add(archive, QStringLiteral("icon.png"), *icon, std::nullopt);
    } catch (...) {
        // libzip writes the file only on closing, so discarding the archive leaves no temporary
        // file to delete.
        zip_discard(archive);
        throw;
    }
    // This is where the sources are read and the zip reaches the disk. A failed close leaves the
    // archive open, so it still has to be discarded.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        QFile::remove(work);
        throw BundleError(QStringLiteral("The Claude extension could not be packed."));
    }
    // The POSIX rename() replaces an existing bundle in one step, whereas QFile::rename() refuses
    // when the target exists.
    if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(bundle).constData()) != 0) {
        QFile::remove(work);
        throw BundleError(QStringLiteral("The Claude extension could not be packed."));
    }
    return bundle;
}

// Three answers: no value when the record cannot be opened or is not a JSON object, true when an
// extension's manifest carries our name, and false otherwise. Callers should keep "unknown" apart
// from "not installed".
std::optional<bool> installedInClaude(const QString& record) {
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    if (!json.isObject())
        return std::nullopt;
    // A missing or mistyped "extensions" turns into an empty object, so the loop is skipped and
    // the answer is false, not unknown.
    const QJsonObject extensions = json.object().value("extensions").toObject();
    for (const QJsonValue& entry : extensions)
        if (entry.toObject().value("manifest").toObject().value("name").toString() == name &&
            entry.toObject().value("manifest").toObject().value("name").isString())
            return true;
    return false;
}

} // namespace tessarin::AIAdminBundle
