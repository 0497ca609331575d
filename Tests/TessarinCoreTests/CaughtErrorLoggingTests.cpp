// Failures the core deals with itself still leave a trace: the message is logged, and libvips' error
// buffer is logged and then cleared, so one failure's text never turns up with the next.
#include "LogCapture.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tessarin;

TEST(CaughtErrorLogging, AnUndecodablePictureIsLoggedWithLibvipsOwnMessage) {
    QTemporaryDir dir;
    const QString first = dir.filePath("first-broken.jpg");
    const QString second = dir.filePath("second-broken.png");
    test::writeFile(first, "not a picture at all");
    test::writeFile(second, "nor is this one");
    test::LogCapture log;

    EXPECT_TRUE(ImageSource(first).decode().isNull());
    EXPECT_TRUE(ImageSource(second).decode().isNull());

    const auto messages = log.of("tessarin.picture");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, QtWarningMsg);
    EXPECT_TRUE(messages[0].text.startsWith("Reading a picture file's header: VipsForeignLoad"))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains("first-broken.jpg")) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[1].text.contains("second-broken.png")) << messages[1].text.toStdString();
    EXPECT_FALSE(messages[1].text.contains("first-broken.jpg")) << "the buffer was not cleared";
}
