#include "app/mainform.h"
#include "app/Screenshot.h"

#include "AppTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace terravox {
namespace {

TEST(MainAppForm, OpensWithItsTitleDrawsAndClosesCleanly) {
    testing::TestApp();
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
