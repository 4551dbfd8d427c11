#include "widgets/AltLetters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An application of its own for one test; the program makes them one after another.
class OwnApplication {
public:
    OwnApplication()
        : m_app(m_argc, m_argv)
    {
    }
    QApplication& app() { return m_app; }

private:
    char m_name[8] = "filters";
    char* m_argv[2] = { m_name, nullptr };
    int m_argc = 1;
    QApplication m_app;
};

// Each application gets the filter once, however often it is asked for; an application made after an earlier
// one has ended gets its own, and Alt with a letter types nothing there either.
TEST(AppFilterTest, EveryApplicationGetsTheFilterOnce)
{
    for (int round = 1; round <= 2; ++round) {
        OwnApplication own;
        widgets::AltLetterFilter::install();
        widgets::AltLetterFilter::install();
        EXPECT_EQ(own.app().findChildren<widgets::AltLetterFilter*>(Qt::FindDirectChildrenOnly).size(), 1)
            << "application " << round;
        QLineEdit edit;
        QTest::keyClick(&edit, Qt::Key_A, Qt::AltModifier);
        QTest::keyClick(&edit, Qt::Key_B);
        EXPECT_EQ(edit.text(), "b") << "application " << round;
    }
}

// Alt with any key that types is dropped before the focused control sees it, the letters of accelerators and
// digits and signs alike; Ctrl+Alt (how some keyboards type characters) and open menus still get the key.
TEST(AppFilterTest, AltWithAKeyThatTypesIsNoText)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool inMenu;
        bool dropped;
    };
    const Case cases[] = {
        { "Alt+letter", Qt::Key_S, Qt::AltModifier, "s", false, true },
        { "Alt+Shift+letter", Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier, "S", false, true },
        { "Alt+digit", Qt::Key_1, Qt::AltModifier, "1", false, true },
        { "Alt+sign", Qt::Key_Minus, Qt::AltModifier, "-", false, true },
        { "letter", Qt::Key_S, Qt::NoModifier, "s", false, false },
        { "Ctrl+Alt character", Qt::Key_Q, Qt::AltModifier | Qt::ControlModifier, "@", false, false },
        { "Alt+arrow", Qt::Key_Down, Qt::AltModifier, "", false, false },
        { "Alt+letter in a menu", Qt::Key_S, Qt::AltModifier, "s", true, false },
    };
    OwnApplication own;
    widgets::AltLetterFilter::install();
    QObject* filter = own.app().findChild<widgets::AltLetterFilter*>();
    ASSERT_TRUE(filter);
    QLineEdit edit;
    QMenu menu;
    for (const Case& c : cases) {
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        EXPECT_EQ(filter->eventFilter(c.inMenu ? static_cast<QObject*>(&menu) : &edit, &key), c.dropped) << c.name;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Set here, not through CTest: test discovery runs the program too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
