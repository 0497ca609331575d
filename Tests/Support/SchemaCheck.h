#pragma once

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

namespace tessarin::test {

// Runs xmllint against a schema; gives its complaints, or the empty text when the file is valid.
inline QString schemaComplaints(const QString& schema, const QString& file) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {"--nonet", "--noout", "--schema", schema, file});
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return {};
    return QString::fromUtf8(lint.readAllStandardError());
}

// Expects `file` to validate against the schema at `relative` under TESSARIN_SCHEMA_DIR; skips the
// rest of the test, saying why, when that schema is not at hand. Put it last in a test, after the
// checks that need no schema.
#define TESSARIN_EXPECT_VALID_AGAINST(relative, file)                                                        \
    do {                                                                                                     \
        const QString checkedFile = (file);                                                                  \
        const QString schemaFile = ::tessarin::test::schemaPath(relative);                                   \
        if (schemaFile.isEmpty())                                                                            \
            GTEST_SKIP() << ::tessarin::test::missingSchemaReason(relative);                                 \
        EXPECT_EQ(::tessarin::test::schemaComplaints(schemaFile, checkedFile), "");                          \
    } while (false)

} // namespace tessarin::test
