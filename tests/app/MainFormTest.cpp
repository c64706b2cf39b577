#include "app/Screenshot.h"
#include "app/mainform.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace terravox {
namespace {

int argc = 1;
char appName[] = "terravox_app_tests";
char* argv[] = {appName, nullptr};

TEST(MainAppForm, OpensWithItsTitleDrawsAndClosesCleanly) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    {
        TMainAppForm form;
        form.show();
        QApplication::processEvents();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Terravox"));
        EXPECT_TRUE(form.isVisible());

        const QString png = dir.filePath(QStringLiteral("shots/main.png"));
        ASSERT_TRUE(SaveWidgetScreenshot(form, png));
        const QImage image(png);
        EXPECT_EQ(image.size(), form.size());

        EXPECT_TRUE(form.close());
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace
} // namespace terravox
