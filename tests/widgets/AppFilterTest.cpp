#include "widgets/AltLetters.h"
#include "widgets/EnterKey.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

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

// Enter on a push button with the focus presses that button only, in a plain window and in a dialog whose default
// button is another (which took the key before), and in a dialog whose buttons are not meant to be its default (the
// key did nothing there). Held down it presses once; with Ctrl or Alt, or in a field, it presses nothing.
TEST(AppFilterTest, EnterPressesTheButtonWithTheFocusOnly)
{
    struct Case {
        const char* name;
        bool dialog;
        bool autoDefault; // the buttons' own: on, a focused one makes itself the dialog's default
        QWidget* (*target)(QPushButton* focused, QLineEdit* field);
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        int focusedClicks, defaultClicks;
    };
    const auto onButton = [](QPushButton* focused, QLineEdit*) -> QWidget* { return focused; };
    const auto onField = [](QPushButton*, QLineEdit* field) -> QWidget* { return field; };
    const Case cases[] = {
        { "Return in a window", false, false, onButton, Qt::Key_Return, {}, false, 1, 0 },
        { "keypad Enter in a window", false, false, onButton, Qt::Key_Enter, Qt::KeypadModifier, false, 1, 0 },
        { "Return in a dialog with a default", true, false, onButton, Qt::Key_Return, {}, false, 1, 0 },
        { "Return in a dialog of auto-default buttons", true, true, onButton, Qt::Key_Return, {}, false, 1, 0 },
        { "held down (the repeats)", false, false, onButton, Qt::Key_Return, {}, true, 0, 0 },
        { "Ctrl+Return", false, false, onButton, Qt::Key_Return, Qt::ControlModifier, false, 0, 0 },
        { "Return in a field of a window", false, false, onField, Qt::Key_Return, {}, false, 0, 0 },
    };
    OwnApplication own;
    widgets::EnterKeyFilter::install();
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> window(c.dialog ? new QDialog : new QWidget);
        auto* layout = new QVBoxLayout(window.get());
        auto* field = new QLineEdit(window.get());
        auto* focused = new QPushButton(QStringLiteral("Focused"), window.get());
        auto* byDefault = new QPushButton(QStringLiteral("Default"), window.get());
        for (QWidget* w : std::initializer_list<QWidget*> { field, focused, byDefault })
            layout->addWidget(w);
        focused->setAutoDefault(c.autoDefault);
        byDefault->setAutoDefault(c.autoDefault);
        if (c.dialog && !c.autoDefault)
            byDefault->setDefault(true);
        int focusedClicks = 0, defaultClicks = 0;
        QObject::connect(focused, &QPushButton::clicked, [&focusedClicks] { ++focusedClicks; });
        QObject::connect(byDefault, &QPushButton::clicked, [&defaultClicks] { ++defaultClicks; });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << c.name;
        QWidget* target = c.target(focused, field);
        target->setFocus();
        ASSERT_TRUE(target->hasFocus()) << c.name;
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QStringLiteral("\r"), c.autoRepeat);
        QApplication::sendEvent(target, &press);
        EXPECT_EQ(focusedClicks, c.focusedClicks) << c.name;
        EXPECT_EQ(defaultClicks, c.defaultClicks) << c.name;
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
