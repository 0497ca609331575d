#pragma once

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cmath>

// The readers that the formats' own communities use, run on files the program wrote. Each gives the
// problems it found, one text each; the empty list when the file passes.
namespace tessarin::test {

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

inline ProgramRun runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Why a reader cannot run here, or the empty text: a tool that is not installed, or the node
// packages that scripts/install-deps.sh installs.
inline std::string missingTool(const QString& tool) {
    if (!QStandardPaths::findExecutable(tool).isEmpty())
        return {};
    return (tool + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)")).toStdString();
}

inline QString referenceReadersDir() {
    return QStringLiteral(TESSARIN_REFERENCE_READERS_DIR);
}

inline std::string missingNodeReaders() {
    if (const std::string tool = missingTool(QStringLiteral("node")); !tool.empty())
        return tool;
    if (!QFileInfo(referenceReadersDir() + QStringLiteral("/node_modules/jsonld")).isDir())
        return "the node readers are not installed (scripts/install-deps.sh runs npm ci in " +
               referenceReadersDir().toStdString() + ")";
    return {};
}

// What the node reader ("c2pa", "jsonld", "iiif") makes of the file: {"problems": [...], ...}.
inline QJsonObject nodeRead(const QString& reader, const QString& file, const QString& format = {}) {
    QStringList arguments{referenceReadersDir() + QStringLiteral("/read.mjs"), reader, file};
    if (!format.isEmpty())
        arguments << format;
    const ProgramRun run = runProgram(QStringLiteral("node"), arguments);
    const QJsonObject found = QJsonDocument::fromJson(run.output.toUtf8()).object();
    if (!run.finished || found.isEmpty())
        return {{"problems", QJsonArray{QStringLiteral("node did not read the file: ") + run.errors}}};
    return found;
}

inline QStringList problemsOf(const QJsonObject& found) {
    QStringList problems;
    for (const QJsonValue& problem : found.value(QStringLiteral("problems")).toArray())
        problems << problem.toString();
    return problems;
}

// The C2PA reader's status codes ("signingCredential.untrusted"), without their explanations.
inline QStringList statusCodesOf(const QJsonObject& found) {
    QStringList codes;
    for (const QString& problem : problemsOf(found))
        codes << problem.section(u':', 0, 0);
    return codes;
}

// The failed assertions of Europeana's Schematron rules (compiled to XSLT 2) on an EDM record.
inline QStringList schematronFailures(const QString& stylesheet, const QString& file) {
    const ProgramRun run =
        runProgram(QStringLiteral("java"), {"-cp", "/usr/share/java/Saxon-HE.jar", "net.sf.saxon.Transform",
                                            "-s:" + file, "-xsl:" + stylesheet});
    if (!run.finished || run.exitCode != 0)
        return {QStringLiteral("Saxon did not run: ") + run.errors};
    QStringList failures;
    static const QRegularExpression failed(
        QStringLiteral("<svrl:failed-assert[^>]*>\\s*<svrl:text>([^<]*)</svrl:text>"));
    for (auto match = failed.globalMatch(run.output); match.hasNext();)
        failures << match.next().captured(1).simplified();
    return failures;
}

inline std::string missingSaxon() {
    if (const std::string tool = missingTool(QStringLiteral("java")); !tool.empty())
        return tool;
    if (!QFileInfo::exists(QStringLiteral("/usr/share/java/Saxon-HE.jar")))
        return "Saxon HE is not installed (scripts/install-deps.sh installs libsaxonhe-java)";
    return {};
}

// exiftool's warnings about the file's metadata (-validate -warning -a): what a careful reader objects to.
inline QStringList exifToolWarnings(const QString& file) {
    const ProgramRun run =
        runProgram(QStringLiteral("exiftool"), {"-validate", "-warning", "-a", "-s", "-j", file});
    const QJsonArray files = QJsonDocument::fromJson(run.output.toUtf8()).array();
    if (!run.finished || files.isEmpty())
        return {QStringLiteral("exiftool did not read the file: ") + run.errors};
    QStringList warnings;
    const QJsonObject tags = files.first().toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
        if (it.key().startsWith(QLatin1String("Warning")) || it.key() == QLatin1String("Error"))
            warnings << it.value().toString();
    return warnings;
}

// qpdf's structural check: the empty text when the file is a sound PDF.
inline QString qpdfComplaints(const QString& file) {
    const ProgramRun run = runProgram(QStringLiteral("qpdf"), {"--check", file});
    if (run.finished && run.exitCode == 0)
        return {};
    return run.output + run.errors;
}

// The fonts pdffonts finds that are not embedded in the file.
inline QStringList unembeddedFonts(const QString& file) {
    const ProgramRun run = runProgram(QStringLiteral("pdffonts"), {file});
    if (!run.finished || run.exitCode != 0)
        return {QStringLiteral("pdffonts did not read the file: ") + run.errors};
    QStringList missing;
    const QStringList lines = run.output.split(u'\n', Qt::SkipEmptyParts);
    // Columns: name, type (one or two words), encoding, emb, sub, uni, object, generation.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (columns.size() >= 6 && columns[columns.size() - 5] != QLatin1String("yes"))
            missing << columns.first();
    }
    return missing;
}

// Each page's media box as pdfinfo reads it, width and height in points.
inline std::vector<QSizeF> pdfMediaBoxes(const QString& file) {
    const ProgramRun run = runProgram(QStringLiteral("pdfinfo"), {"-box", "-f", "1", "-l", "9999", file});
    std::vector<QSizeF> boxes;
    static const QRegularExpression box(
        QStringLiteral("^Page\\s+\\d+\\s+MediaBox:\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"),
        QRegularExpression::MultilineOption);
    for (auto match = box.globalMatch(run.output); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        boxes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                           m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return boxes;
}

// The horizontal resolution of every picture in the PDF as drawn on its page, as pdfimages lists it.
inline std::vector<double> pdfPictureResolutions(const QString& file) {
    const ProgramRun run = runProgram(QStringLiteral("pdfimages"), {"-list", file});
    std::vector<double> resolutions;
    const QStringList lines = run.output.split(u'\n', Qt::SkipEmptyParts);
    // Columns: page, num, type, width, height, color, comp, bpc, enc, interp, object, ID, x-ppi, …
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (columns.size() > 12 && columns[2] == QLatin1String("image"))
            resolutions.push_back(columns[12].toDouble());
    }
    return resolutions;
}

inline std::string missingPdfReaders() {
    for (const char* tool : {"qpdf", "pdffonts", "pdfinfo", "pdfimages"})
        if (const std::string missing = missingTool(QLatin1String(tool)); !missing.empty())
            return missing;
    return {};
}

// What qpdf, pdffonts and pdfinfo find wrong with a PDF whose every page should measure `pageMm`:
// a structural fault, a font that is not embedded, a page box off its size by more than 0.01 mm.
inline QStringList pdfProblems(const QString& file, const QSizeF& pageMm) {
    QStringList problems;
    if (const QString complaints = qpdfComplaints(file); !complaints.isEmpty())
        problems << QStringLiteral("qpdf: ") + complaints.trimmed();
    for (const QString& font : unembeddedFonts(file))
        problems << QStringLiteral("not embedded: ") + font;
    const std::vector<QSizeF> boxes = pdfMediaBoxes(file);
    if (boxes.empty())
        problems << QStringLiteral("pdfinfo found no page box");
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QSizeF mm = boxes[i] * (25.4 / 72);
        if (std::abs(mm.width() - pageMm.width()) > 0.01 || std::abs(mm.height() - pageMm.height()) > 0.01)
            problems << QStringLiteral("page %1 measures %2 × %3 mm, not %4 × %5")
                            .arg(i + 1)
                            .arg(mm.width(), 0, 'f', 3)
                            .arg(mm.height(), 0, 'f', 3)
                            .arg(pageMm.width())
                            .arg(pageMm.height());
    }
    return problems;
}

} // namespace tessarin::test

// Skips the rest of the test, saying why, when `reason` (a std::string) is not empty.
#define TESSARIN_SKIP_UNLESS_READY(reason)                                                                   \
    do {                                                                                                     \
        const std::string why = (reason);                                                                    \
        if (!why.empty())                                                                                    \
            GTEST_SKIP() << why;                                                                             \
    } while (false)

// The schema or context file under TESSARIN_SCHEMA_DIR; skips the rest of the test when it is missing.
#define TESSARIN_REQUIRE_SCHEMA(relative)                                                                    \
    do {                                                                                                     \
        if (::tessarin::test::schemaPath(relative).isEmpty())                                                \
            GTEST_SKIP() << ::tessarin::test::missingSchemaReason(relative);                                 \
    } while (false)
