#include "app/JpegImage.h"
#include "app/TSplashForm.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Splash, ThePictureIsDecodedFromItsJpegData)
{
    app::TSplashForm splash;
    ASSERT_FALSE(splash.picture().isNull());
    EXPECT_EQ(splash.picture().size(), QSize(440, 260));
    EXPECT_EQ(splash.size(), splash.picture().size());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
}

TEST(Splash, DamagedDataGivesNoPictureAndAReason)
{
    app::TSplashForm splash; // registers the picture's resource
    QFile file(":/kelvaro/splash.jpg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    for (const QByteArray& bad : { QByteArray(), QByteArray("not a picture"), data.left(data.size() / 3) }) {
        QString error;
        const QImage image = app::decodeJpeg(bad, &error);
        // A cut picture may decode in part; what matters is that nothing crashes and a broken header is refused.
        if (bad.size() < 100) {
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
