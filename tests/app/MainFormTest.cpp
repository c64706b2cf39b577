#include "app/mainform.h"
#include "app/Screenshot.h"

#include "QtTestApp.h"

#include <QApplication>
#include <QFile>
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

TEST(MainAppForm, LoadsTheLogoPictureAndIgnoresWhatIsNotOne) {
    testing::TestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(logo));
    const QString notAPicture = dir.filePath(QStringLiteral("logo.bmp"));
    {
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }

    TMainAppForm form;
    EXPECT_FALSE(form.LoadLogo(QString()));
    EXPECT_FALSE(form.LoadLogo(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_TRUE(form.Logo().isNull());
    ASSERT_TRUE(form.LoadLogo(logo));
    EXPECT_EQ(form.Logo().size(), QSize(12, 7));
    // A broken file later keeps the picture that was loaded.
    EXPECT_FALSE(form.LoadLogo(notAPicture));
    EXPECT_EQ(form.Logo().size(), QSize(12, 7));
}

} // namespace
} // namespace terravox
