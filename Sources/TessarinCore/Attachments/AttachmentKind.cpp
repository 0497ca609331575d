/*
 * Gives attachment kinds and categories their raw texts and titles, and works out both from a
 * file's name. One table holds the texts of every category; the lookups in both directions and the
 * full category list read it, so they cannot drift apart. A file is judged by the ending of its
 * name in lower case, and its contents are not read. The category guess builds on the picture test
 * and adds endings of its own.
 */
#include "TessarinCore/Attachments/AttachmentKind.h"

#include "TessarinCore/Text/Format.h"

#include <array>

namespace tessarin {

namespace {

// `raw` is the text toString() writes and attachmentCategoryFromString() reads back, so changing
// one makes texts written earlier unreadable. `label` is for display and is not parsed here.
struct CategoryText {
    AttachmentCategory category;
    const char* raw;
    const char* label;
};

// Holds one row per enumerator, and the row order is the order allCases() returns. Both texts are
// read as Latin-1.
constexpr std::array<CategoryText, 7> categoryTexts{{
    {AttachmentCategory::scan, "scan", "Scan"},
    {AttachmentCategory::olderPhotograph, "older_photograph", "Older photograph"},
    {AttachmentCategory::illustration, "illustration", "Illustration"},
    {AttachmentCategory::notes, "notes", "Notes"},
    {AttachmentCategory::document, "document", "Document"},
    {AttachmentCategory::model3D, "model_3d", "3D model"},
    {AttachmentCategory::model3DExternal, "model_3d_external", "3D model (link)"},
}};

const CategoryText& textsOf(AttachmentCategory category) {
    for (const CategoryText& texts : categoryTexts)
        if (texts.category == category)
            return texts;
    // Reached only by a category without a row in the table, which is undefined behaviour and not
    // an empty text. A new enumerator therefore needs its row, and the array size raised, in the
    // same change.
    Q_UNREACHABLE();
}

// Expects a name already in lower case: "Vase.GLB" matches only after it has become "vase.glb".
bool isModel(const QString& lowerName) {
    return lowerName.endsWith(QLatin1String(".glb"));
}

} // namespace

QString toString(AttachmentKind kind) {
    return kind == AttachmentKind::image ? QStringLiteral("image") : QStringLiteral("document");
}

// The match is exact, case included, so "Image" gives nothing.
std::optional<AttachmentKind> attachmentKindFromString(const QString& raw) {
    if (raw == QLatin1String("image"))
        return AttachmentKind::image;
    if (raw == QLatin1String("document"))
        return AttachmentKind::document;
    return std::nullopt;
}

QString toString(AttachmentCategory category) {
    return QString::fromLatin1(textsOf(category).raw);
}

std::optional<AttachmentCategory> attachmentCategoryFromString(const QString& raw) {
    for (const CategoryText& texts : categoryTexts)
        if (raw == QLatin1String(texts.raw))
            return texts.category;
    return std::nullopt;
}

QString label(AttachmentCategory category) {
    return QString::fromLatin1(textsOf(category).label);
}

const std::vector<AttachmentCategory>& AttachmentCategories::allCases() {
    static const std::vector<AttachmentCategory> cases = [] {
        std::vector<AttachmentCategory> all;
        for (const CategoryText& texts : categoryTexts)
            all.push_back(texts.category);
        return all;
    }();
    return cases;
}

const std::vector<AttachmentCategory>& AttachmentCategories::forFiles() {
    // model3D must stay last, because choices() drops the last entry to get the list for other
    // files.
    static const std::vector<AttachmentCategory> cases{
        AttachmentCategory::scan,  AttachmentCategory::olderPhotograph, AttachmentCategory::illustration,
        AttachmentCategory::notes, AttachmentCategory::document,        AttachmentCategory::model3D};
    return cases;
}

std::vector<AttachmentCategory> AttachmentCategories::choices(const QString& fileName) {
    if (isModel(fileName.toLower()))
        return {AttachmentCategory::model3D};
    std::vector<AttachmentCategory> offered = forFiles();
    // Takes model3D off the copy, which leaves five categories; the shared list in forFiles() is
    // untouched.
    offered.pop_back();
    return offered;
}

AttachmentCategory AttachmentCategories::guess(const QString& fileName) {
    const QString lower = fileName.toLower();
    if (isModel(lower))
        return AttachmentCategory::model3D;
    // TIFF is not among imageExtensions(), so kind("plan.tif") is a document while the guess here
    // is still a scan.
    if (Attachments::kind(fileName) == AttachmentKind::image || lower.endsWith(QLatin1String(".tif")) ||
        lower.endsWith(QLatin1String(".tiff")))
        return AttachmentCategory::scan;
    return AttachmentCategory::document;
}

const std::vector<QString>& Attachments::imageExtensions() {
    static const std::vector<QString> extensions{
        QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".png"), QStringLiteral(".gif"),
        QStringLiteral(".webp"), QStringLiteral(".avif"), QStringLiteral(".bmp"), QStringLiteral(".svg")};
    return extensions;
}

AttachmentKind Attachments::kind(const QString& fileName) {
    const QString lower = fileName.toLower();
    for (const QString& extension : imageExtensions())
        if (lower.endsWith(extension))
            return AttachmentKind::image;
    return AttachmentKind::document;
}

QString Attachments::formatBytes(std::optional<qint64> bytes) {
    if (!bytes)
        return {};
    const qint64 n = *bytes;
    // The limits are the last values below 1024 and 1024 * 1024. For example, 2048 / 1024 gives "2
    // kB", and 1572864 / 1048576 = 1.5 gives "1.5 MB".
    if (n <= 1023)
        return QString::number(n) + QStringLiteral(" B");
    if (n <= 1048575)
        return QString::number(qint64(Format::jsRound(double(n) / 1024.0))) + QStringLiteral(" kB");
    return Format::fixed(double(n) / 1048576.0, 1) + QStringLiteral(" MB");
}

} // namespace tessarin
