#pragma once

#include <QDir>
#include <QString>

// Where tests find their fixtures and leave the files a person should look at.
namespace tessarin::test {

inline QString fixturesDir() {
    return QStringLiteral(TESSARIN_FIXTURES_DIR);
}

inline QString sharedDir() {
    return QStringLiteral(TESSARIN_SHARED_DIR);
}

// A folder under build/test-output, created when missing.
inline QString outputDir(const QString& sub) {
    const QString path = QStringLiteral(TESSARIN_TEST_OUTPUT_DIR) + "/" + sub;
    QDir().mkpath(path);
    return path;
}

} // namespace tessarin::test
