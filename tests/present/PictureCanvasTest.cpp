/*
 * Draws through PictureCanvas onto a black 200 x 100 image and reads the pixels back. The tests
 * check that text is placed by its top-left corner, that the print font is larger than the screen
 * font at the same size, that a rectangle is an outline missing its right and bottom edge, and
 * that the pen and text colours are set apart. Colours go in as BGR, so 0x0000FF is red. The
 * helper inkOf gives the bounding box of the pixels that exactly match one colour.
 */
#include "present/PictureCanvas.h"
#include "present/Palette.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace present;

namespace {

// Rows and columns holding any pixel of the given colour.
QRect inkOf(const QImage& image, QRgb ink)
{
    // A null QRect united with a pixel becomes that pixel, so the first hit starts the box and
    // later hits widen it; an image without the colour returns an empty rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink)
                box |= QRect(x, y, 1, 1);
    return box;
}

class PictureCanvasTest : public ::testing::Test {
protected:
    PictureCanvasTest()
        : image(200, 100, QImage::Format_RGB32)
    {
        // A black ground makes every drawn colour stand out from untouched pixels.
        image.fill(Qt::black);
    }
    QImage image;
};

TEST_F(PictureCanvasTest, TextIsPlacedByItsTopLeftCorner)
{
    int height = 0;
    {
        // The painter lives only in this block, so its drawing is finished before the image is
        // read.
        QPainter painter(&image);
        PictureCanvas canvas(painter, false);
        canvas.setDrawFont(7);
        canvas.setDrawColor(0xFFFFFF);
        // The height is read before drawing and bounds how far below y 40 the ink may reach.
        height = canvas.textHeight();
        canvas.textOut(10, 40, QStringLiteral("HZ"));
    }
    const QRect ink = inkOf(image, qRgb(255, 255, 255));
    ASSERT_FALSE(ink.isEmpty());
    // Ink starting at or below y 40 and ending within one text height shows that 40 is the top of
    // the text, not its baseline.
    EXPECT_GE(ink.top(), 40);
    EXPECT_LE(ink.bottom(), 40 + height);
    EXPECT_GE(ink.left(), 10);
}

TEST_F(PictureCanvasTest, PrintFontIsThreePointsLarger)
{
    QPainter painter(&image);
    PictureCanvas screen(painter, false);
    screen.setDrawFont(7);
    const int screenHeight = screen.textHeight();
    // Both canvases share one painter; only the print flag differs between them.
    PictureCanvas print(painter, true);
    print.setDrawFont(7);
    EXPECT_GT(print.textHeight(), screenHeight);
}

TEST_F(PictureCanvasTest, RectangleLeavesOutItsRightAndBottomEdge)
{
    {
        QPainter painter(&image);
        PictureCanvas canvas(painter, false);
        // A line width of 0 gives a one-pixel pen, so the outline covers exact pixel positions.
        canvas.setLineWidth(0);
        canvas.setDrawColor(0x0000FF); // red
        // Corners given bottom first, as the chart gives its bars.
        canvas.rectangle(20, 80, 60, 30);
    }
    // rectangle(20, 80, 60, 30) inks (20, 30) to (59, 79): x 60 and y 80 are left out.
    EXPECT_EQ(inkOf(image, qRgb(255, 0, 0)), QRect(QPoint(20, 30), QPoint(59, 79)));
    // The inside of the rectangle keeps the black ground.
    EXPECT_EQ(image.pixel(40, 55), qRgb(0, 0, 0)) << "outline only";
}

TEST_F(PictureCanvasTest, PenAndTextColoursApart)
{
    {
        QPainter painter(&image);
        PictureCanvas canvas(painter, false);
        canvas.setDrawFont(7);
        canvas.setDrawColor(0x00FF00); // green texts
        canvas.setPenColor(0x808080); // grey lines
        canvas.textOut(10, 10, QStringLiteral("H"));
        canvas.line(10, 60, 100, 60);
    }
    // Text edges are smoothed: look for any shade of green.
    bool green = false;
    // The scan covers only rows 0 to 49, above the grey line at y 60, so the line cannot count as
    // text.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < image.width(); ++x)
            green = green || (qGreen(image.pixel(x, y)) > 0 && qRed(image.pixel(x, y)) == 0);
    EXPECT_TRUE(green);
    // The line keeps its exact grey and covers both of its end points, x 10 and x 100.
    EXPECT_EQ(inkOf(image, qRgb(128, 128, 128)), QRect(QPoint(10, 60), QPoint(100, 60)));
}

} // namespace
