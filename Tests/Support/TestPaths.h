#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <string>

// Where tests find the files they need and leave the files a person should look at.
namespace tessarin::test {

// A published schema (LIDO, EDM) under the folder named by TESSARIN_SCHEMA_DIR. The schemas are
// not part of the project, so the path is empty when the variable is unset or the file is missing.
inline QString schemaPath(const QString& relative) {
    const QString folder = qEnvironmentVariable("TESSARIN_SCHEMA_DIR");
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(relative);
    return QFileInfo(path).isFile() ? path : QString();
}

// Why a schema check was skipped, for the test's report.
inline std::string missingSchemaReason(const QString& relative) {
    return (qEnvironmentVariableIsEmpty("TESSARIN_SCHEMA_DIR")
                ? QStringLiteral("TESSARIN_SCHEMA_DIR is not set, so the schema %1 is not at hand")
                : QStringLiteral("TESSARIN_SCHEMA_DIR holds no %1"))
        .arg(relative)
        .toStdString();
}

// A folder under build/test-output, created when missing.
inline QString outputDir(const QString& sub) {
    const QString path = QStringLiteral(TESSARIN_TEST_OUTPUT_DIR) + "/" + sub;
    QDir().mkpath(path);
    return path;
}

} // namespace tessarin::test
