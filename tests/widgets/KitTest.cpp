#include "TaskDbFixture.h"
#include "Typing.h"
#include "lang/Texts.h"
#include "taskdb/DataModule.h"
#include "taskdb/DecimalText.h"
#include "taskdb/Messages.h"
#include "taskdb/WorkFolder.h"
#include "tests/support/TestLocale.h"
#include "widgets/DataControls.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"
#include "widgets/Placement.h"
#include "widgets/TWaitForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <tuple>

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;

namespace {

struct ButtonSetCase {
    const char* name;
    Buttons buttons;
    std::vector<QString> labels; // as shown, accelerators removed
    std::vector<Answer> answers; // in the order of the labels
};

void PrintTo(const ButtonSetCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxButtons : public ::testing::TestWithParam<ButtonSetCase> { };

TEST_P(MessageBoxButtons, EachButtonAnswersForItself)
{
    const ButtonSetCase& c = GetParam();
    std::unique_ptr<QMessageBox> box(widgets::buildMessageBox(MsgType::Warning, c.buttons, "text", 0, nullptr));
    const auto buttons = box->buttons();
    ASSERT_EQ(buttons.size(), qsizetype(c.labels.size()));
    std::vector<QString> shown;
    for (QAbstractButton* b : buttons)
        shown.push_back(b->text().remove('&'));
    for (size_t i = 0; i < c.labels.size(); ++i) {
        auto it = std::find(shown.begin(), shown.end(), c.labels[i]);
        ASSERT_NE(it, shown.end()) << c.labels[i].toStdString();
        QAbstractButton* button = buttons[it - shown.begin()];
        QTimer::singleShot(0, button, &QAbstractButton::click);
        box->exec();
        EXPECT_EQ(widgets::answerOf(*box), c.answers[i]) << c.labels[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, MessageBoxButtons,
    ::testing::Values(ButtonSetCase { "Ok", Buttons::Ok, { "OK" }, { Answer::Ok } },
        ButtonSetCase { "OkCancel", Buttons::OkCancel, { "OK", "Cancel" }, { Answer::Ok, Answer::Cancel } },
        ButtonSetCase { "OkIgnore", Buttons::OkIgnore, { "OK", "Ignore" }, { Answer::Ok, Answer::Ignore } },
        ButtonSetCase { "YesNo", Buttons::YesNo, { "Yes", "No" }, { Answer::Yes, Answer::No } },
        ButtonSetCase { "YesNoAllYesToAll", Buttons::YesNoAllYesToAll, { "Yes", "No", "All", "Yes to All" },
            { Answer::Yes, Answer::No, Answer::All, Answer::YesToAll } },
        ButtonSetCase { "YesNoNoToAllYesToAll", Buttons::YesNoNoToAllYesToAll,
            { "Yes", "No", "No to All", "Yes to All" },
            { Answer::Yes, Answer::No, Answer::NoToAll, Answer::YesToAll } }),
    [](const ::testing::TestParamInfo<ButtonSetCase>& p) { return std::string(p.param.name); });

// The buttons of a box from left to right, as laid out on the screen, accelerators removed.
std::vector<QString> buttonsLeftToRight(QMessageBox& box)
{
    box.show();
    QApplication::processEvents();
    auto buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    std::vector<QString> out;
    for (QAbstractButton* b : buttons)
        out.push_back(b->text().remove('&'));
    box.hide();
    return out;
}

struct ButtonOrderCase {
    const char* name;
    Buttons buttons;
    std::vector<QString> order; // left to right
};

void PrintTo(const ButtonOrderCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxButtonOrder : public ::testing::TestWithParam<ButtonOrderCase> { };

// Sets of four answers stand in their own order whatever the desktop's button order, and Enter answers Yes:
// never an answer for all the questions still to come.
TEST_P(MessageBoxButtonOrder, StandInTheOrderOfTheSetWithYesTheDefault)
{
    const ButtonOrderCase& c = GetParam();
    std::unique_ptr<QMessageBox> box(
        widgets::buildMessageBox(MsgType::Confirmation, c.buttons, "Delete box:  Crate", 0, nullptr));
    EXPECT_EQ(buttonsLeftToRight(*box), c.order);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text().remove('&'), "Yes");
    // Esc answers No for this one question.
    box->show();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_EQ(widgets::answerOf(*box), Answer::No);
}

INSTANTIATE_TEST_SUITE_P(Sets, MessageBoxButtonOrder,
    ::testing::Values(ButtonOrderCase { "YesNoNoToAllYesToAll", Buttons::YesNoNoToAllYesToAll,
                          { "Yes", "No", "No to All", "Yes to All" } },
        ButtonOrderCase { "YesNoAllYesToAll", Buttons::YesNoAllYesToAll, { "Yes", "No", "All", "Yes to All" } }),
    [](const ::testing::TestParamInfo<ButtonOrderCase>& p) { return std::string(p.param.name); });

struct ButtonLanguageCase {
    const char* name;
    int language;
    std::vector<const char*> fourAnswers; // Yes, No, No to All, Yes to All
    const char* all;
    const char* cancel; // Qt's own button, from Qt's translations
};

void PrintTo(const ButtonLanguageCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxLanguages : public ::testing::TestWithParam<ButtonLanguageCase> {
protected:
    void TearDown() override { lang::SetLanguage(false, lang::English); }
};

// Every button speaks the language the user chose: ours from the text tables, Qt's from Qt's translations,
// with the words the messages that name them use.
TEST_P(MessageBoxLanguages, EveryButtonSpeaksTheLanguage)
{
    const ButtonLanguageCase& c = GetParam();
    lang::SetLanguage(false, c.language);
    std::unique_ptr<QMessageBox> four(
        widgets::buildMessageBox(MsgType::Confirmation, Buttons::YesNoNoToAllYesToAll, "q", 0, nullptr));
    std::vector<QString> expected;
    for (const char* text : c.fourAnswers)
        expected.push_back(QString::fromUtf8(text));
    EXPECT_EQ(buttonsLeftToRight(*four), expected);
    std::unique_ptr<QMessageBox> all(
        widgets::buildMessageBox(MsgType::Confirmation, Buttons::YesNoAllYesToAll, "q", 0, nullptr));
    EXPECT_EQ(buttonsLeftToRight(*all)[2], QString::fromUtf8(c.all));
    std::unique_ptr<QMessageBox> okCancel(
        widgets::buildMessageBox(MsgType::Confirmation, Buttons::OkCancel, "q", 0, nullptr));
    EXPECT_EQ(okCancel->button(QMessageBox::Cancel)->text().remove('&'), QString::fromUtf8(c.cancel));
    // Back in English, Qt's texts are English again.
    lang::SetLanguage(false, lang::English);
    std::unique_ptr<QMessageBox> english(
        widgets::buildMessageBox(MsgType::Confirmation, Buttons::OkCancel, "q", 0, nullptr));
    EXPECT_EQ(english->button(QMessageBox::Cancel)->text().remove('&'), "Cancel");
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageBoxLanguages,
    ::testing::Values(
        ButtonLanguageCase { "English", lang::English, { "Yes", "No", "No to All", "Yes to All" }, "All", "Cancel" },
        ButtonLanguageCase {
            "French", lang::French, { "Oui", "Non", "Non pour tous", "Oui pour tous" }, "Tous", "Annuler" },
        ButtonLanguageCase { "Italian", lang::Italian, { "Sì", "No", "No a tutti", "Sì a tutti" }, "Tutti", "Annulla" },
        ButtonLanguageCase { "Spanish", lang::Spanish, { "Sí", "No", "No a todo", "Sí a todo" }, "Todo", "Cancelar" }),
    [](const ::testing::TestParamInfo<ButtonLanguageCase>& p) { return std::string(p.param.name); });

// A box belongs to the window that raised it: a modal window that is up, else the active window; never the
// progress window or a popup menu. A window named for the work at hand comes first.
TEST(MessageBox, BelongsToTheWindowThatRaisedIt)
{
    widgets::MessageBoxScript script;
    QWidget main;
    main.setObjectName("main");
    main.show();
    QDialog library(&main);
    library.show();
    QApplication::setActiveWindow(&library);
    widgets::messageBox(MsgType::Information, Buttons::Ok, "Nothing to delete");
    EXPECT_EQ(script.shown().back().owner, &library);
    EXPECT_EQ(widgets::messageOwner(&main), &library);

    widgets::TWaitForm wait;
    wait.show();
    QApplication::setActiveWindow(&wait);
    EXPECT_EQ(widgets::messageOwner(&main), &main) << "the progress window owns no box";

    QApplication::setActiveWindow(&library);
    QWidget settings;
    settings.show();
    {
        widgets::MessageOwner owner(&settings);
        widgets::messageBox(MsgType::Error, Buttons::Ok, "Positive integer required");
        EXPECT_EQ(script.shown().back().owner, &settings);
    }
    // A window given by the caller stays the box's.
    widgets::messageBox(MsgType::Error, Buttons::Ok, "text", 0, &main);
    EXPECT_EQ(script.shown().back().owner, &main);
}

TEST(MessageBox, TextsComeFromTheTableWithLineBreaksAndScriptedAnswers)
{
    widgets::MessageBoxScript script;
    script.answer(Answer::Ignore);
    const auto message = taskdb::Message::box(MsgType::Warning, Buttons::OkIgnore, 5)
                             .msg(taskdb::msg::TypeUsedInTask)
                             .lineBreak()
                             .text("\"Task 1\".");
    EXPECT_EQ(widgets::messageBox(message), Answer::Ignore);
    // No scripted answer left: the first button of the set.
    EXPECT_EQ(widgets::messageBox(MsgType::Confirmation, Buttons::YesNo, "q"), Answer::Yes);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, widgets::msgText(61) + "\n\"Task 1\".");
    EXPECT_FALSE(widgets::msgText(61).isEmpty());
    EXPECT_EQ(script.shown()[0].helpContext, 5);
    EXPECT_EQ(script.shown()[0].type, MsgType::Warning);
}

struct ClampCase {
    const char* name;
    QRect wanted;
    QRect expected;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class ClampToScreen : public ::testing::TestWithParam<ClampCase> { };

TEST_P(ClampToScreen, KeepsTheWindowOnTheAvailableArea)
{
    const QRect available(0, 0, 1024, 768);
    EXPECT_EQ(widgets::clampToScreen(GetParam().wanted, available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampToScreen,
    ::testing::Values(ClampCase { "Inside", QRect(10, 12, 780, 557), QRect(10, 12, 780, 557) },
        ClampCase { "PastRightAndBottom", QRect(900, 700, 300, 200), QRect(724, 568, 300, 200) },
        ClampCase { "AboveAndLeft", QRect(-50, -20, 300, 200), QRect(0, 0, 300, 200) },
        ClampCase { "LargerThanTheScreen", QRect(100, 100, 2000, 1000), QRect(0, 0, 1024, 768) }),
    [](const ::testing::TestParamInfo<ClampCase>& p) { return std::string(p.param.name); });

TEST(Guard, AnExceptionIsReportedAndTheWindowsAndCursorComeBack)
{
    widgets::MessageBoxScript script;
    QWidget main;
    main.show();
    widgets::TWaitForm wait;
    bool undone = false;
    const bool ok = widgets::guarded(
        [&] {
            widgets::LongWork work(&wait);
            EXPECT_FALSE(main.isEnabled());
            EXPECT_TRUE(wait.isEnabled());
            EXPECT_TRUE(wait.isVisible());
            QApplication::setOverrideCursor(Qt::BusyCursor); // left behind by the failing step
            throw std::runtime_error("disk full");
        },
        [&] { undone = true; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(undone);
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(wait.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "disk full");
    EXPECT_EQ(script.shown()[0].type, MsgType::Error);
    EXPECT_TRUE(widgets::guarded([] {}));
}

TEST(HelpFilter, F1AsksForTheNearestContextOnTheWay)
{
    widgets::HelpFilter::install();
    widgets::takeRecordedHelpRequests();
    QWidget window;
    widgets::setHelpContext(&window, 2);
    auto* panel = new QWidget(&window);
    widgets::setHelpContext(panel, 3);
    auto* inPanel = new QLineEdit(panel);
    auto* plain = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    for (QWidget* w : { static_cast<QWidget*>(inPanel), static_cast<QWidget*>(plain) }) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
    }
    EXPECT_EQ(widgets::takeRecordedHelpRequests(), (std::vector<int> { 3, 2 }));
    QWidget noContext;
    auto* edit = new QLineEdit(&noContext);
    noContext.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_TRUE(widgets::takeRecordedHelpRequests().empty());
}

TEST(Hints, APromptsSwitchOffSilencesOnlyThatWindow)
{
    QWidget quiet, talking;
    auto* a = new QLineEdit(&quiet);
    auto* b = new QLineEdit(&talking);
    widgets::setWindowHints(&quiet, false);
    widgets::setWindowHints(&talking, true);
    EXPECT_FALSE(widgets::windowHints(a));
    EXPECT_TRUE(widgets::windowHints(b));
    QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    widgets::HintFilter filter;
    EXPECT_TRUE(filter.eventFilter(a, &event));
    EXPECT_FALSE(filter.eventFilter(b, &event));
}

TEST(EditKeys, NavigationModifiersAndHelpNeverEditEverythingElseDoes)
{
    for (int key : { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Home,
             Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt,
             Qt::Key_CapsLock, Qt::Key_Escape, Qt::Key_Pause, Qt::Key_Menu, Qt::Key_Super_L, Qt::Key_F1 })
        EXPECT_FALSE(widgets::EditKeys(key)) << key;
    for (int key :
        { Qt::Key_A, Qt::Key_5, Qt::Key_Space, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_F2 })
        EXPECT_TRUE(widgets::EditKeys(key)) << key;
}

// A container library on the Home database of a fresh work folder.
class BoundControls : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* type : { "A", "B", "C" }) {
            ASSERT_TRUE(dm->conts.append());
            dm->conts.setValue("Type", type);
            dm->conts.setValue("Length", 100);
            dm->conts.setValue("Width", 50);
            dm->conts.setValue("Height", 40);
            ASSERT_TRUE(dm->conts.post()) << dm->conts.lastError().toStdString();
        }
        dm->conts.first();
        grid = std::make_unique<widgets::DataGrid>(dm->conts);
        widgets::GridColumn mark = column("Mark", "M", 30);
        mark.readOnly = true;
        mark.background = widgets::bgrColor(0xE6E6E6);
        grid->setColumns({ column("Type", "Type", 80), column("Length", "L", 40), column("Width", "W", 40), mark });
        grid->resize(400, 200);
    }
    void TearDown() override
    {
        grid.reset();
        DataModuleTest::TearDown();
    }
    static widgets::GridColumn column(const char* field, const char* title, int width)
    {
        widgets::GridColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        return c;
    }
    QModelIndex cell(int row, const char* field)
    {
        return grid->model()->index(row, grid->gridModel()->columnOf(field));
    }

    std::unique_ptr<widgets::DataGrid> grid;
};

TEST_F(BoundControls, TheColumnOrderIsFixedAndReadOnlyColumnsRefuseEdits)
{
    QHeaderView* header = grid->horizontalHeader();
    const std::vector<QString> order { "Type", "Length", "Width", "Mark" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(header->logicalIndex(i), grid->gridModel()->columnOf(order[size_t(i)]));
    EXPECT_FALSE(header->sectionsMovable());
    header->moveSection(0, 2); // as a drag would
    EXPECT_EQ(header->logicalIndex(0), grid->gridModel()->columnOf("Type"));
    EXPECT_FALSE(grid->model()->flags(cell(0, "Mark")) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->model()->flags(cell(0, "Width")) & Qt::ItemIsEditable);
    EXPECT_EQ(grid->model()->data(cell(0, "Mark"), Qt::BackgroundRole).value<QColor>(), QColor(0xE6, 0xE6, 0xE6));
    EXPECT_EQ(grid->listedWidths(), (std::vector<int> { 80, 40, 40, 30 }));
    grid->setSelectedIndex(2);
    EXPECT_EQ(grid->selectedIndex(), 2);
}

TEST_F(BoundControls, ARefusedEditReachesTheUserAndARowIsPostedWhenLeft)
{
    widgets::MessageBoxScript script;
    EXPECT_FALSE(grid->model()->setData(cell(0, "Length"), 70000)); // beyond a 16-bit size
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].type, MsgType::Error);
    // Named by its column's title, as the user sees it.
    EXPECT_TRUE(script.shown()[0].text.startsWith("'L' ")) << script.shown()[0].text.toStdString();
    EXPECT_EQ(dm->conts.asInt("Length"), 100);

    grid->show();
    grid->setCurrentIndex(cell(0, "Length"));
    ASSERT_TRUE(grid->model()->setData(cell(0, "Length"), 120));
    EXPECT_TRUE(dm->conts.isEditing());
    grid->setCurrentIndex(cell(1, "Length")); // leaving the row posts it
    EXPECT_FALSE(dm->conts.isEditing());
    EXPECT_EQ(dm->conts.recNo(), 1);
    dm->conts.first();
    EXPECT_EQ(dm->conts.asInt("Length"), 120);

    // A refused post keeps the grid on its row and says why.
    grid->setCurrentIndex(cell(0, "Type"));
    ASSERT_TRUE(grid->model()->setData(cell(0, "Type"), QString()));
    script.take();
    grid->setCurrentIndex(cell(2, "Type"));
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(dm->conts.recNo(), 0);
    dm->conts.cancel();
}

// Opens the cell's editor, types or picks through it, and commits with Enter as the user would.
QComboBox* openPickList(widgets::DataGrid& grid, const QModelIndex& cell)
{
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    return qobject_cast<QComboBox*>(grid.indexWidget(cell));
}

void commitWithEnter(QComboBox* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid commits a queued close
}

TEST_F(BoundControls, FixedValueFieldsArePickedFromTheirListAndAWordOutsideIsRefused)
{
    widgets::MessageBoxScript script;
    grid->setColumns({ column("Type", "Type", 80), column("FillDir", "Fill", 60), column("Temp", "Temp", 44) });
    grid->show();

    // A stored False: the list once cleared the field instead of writing the word picked.
    ASSERT_TRUE(dm->conts.edit() && dm->conts.setValue("Temp", false) && dm->conts.post());

    QComboBox* fill = openPickList(*grid, cell(0, "FillDir"));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->count(), 6);
    EXPECT_EQ(fill->itemText(0), "Length");
    fill->setEditText("anyvrt"); // typed in small letters: the listed word
    commitWithEnter(fill);

    QComboBox* temp = openPickList(*grid, cell(0, "Temp"));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->count(), 2);
    EXPECT_EQ(temp->itemText(0), "False");
    EXPECT_EQ(temp->itemText(1), "True");
    EXPECT_EQ(temp->currentText(), "False");
    temp->setCurrentIndex(1);
    commitWithEnter(temp);
    EXPECT_EQ(grid->model()->data(cell(0, "Temp")).toString(), "True");

    grid->setCurrentIndex(cell(1, "Type")); // leaving the row posts it
    EXPECT_TRUE(script.empty());
    ASSERT_TRUE(dm->conts.refresh());
    dm->conts.first();
    EXPECT_EQ(dm->conts.asString("FillDir"), "AnyVrt");
    EXPECT_TRUE(dm->conts.asBool("Temp"));

    // A word outside a Boolean's list is refused at once; outside the fill directions, when the row is posted.
    temp = openPickList(*grid, cell(1, "Temp"));
    temp->setEditText("maybe");
    commitWithEnter(temp);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Enter 'f' (false) or 't' (true)");
    script.take();
    fill = openPickList(*grid, cell(1, "FillDir"));
    const QString before = fill->currentText();
    fill->setEditText("Sideways");
    commitWithEnter(fill);
    EXPECT_TRUE(script.empty());
    grid->setCurrentIndex(cell(2, "Type"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].type, MsgType::Error);
    EXPECT_EQ(script.shown()[0].text, "Choose a value from drop-down list");
    EXPECT_EQ(dm->conts.recNo(), 1);
    dm->conts.cancel();
    EXPECT_EQ(dm->conts.asString("FillDir"), before);
}

class TypedGrid : public BoundControls {
protected:
    void SetUp() override
    {
        BoundControls::SetUp();
        if (HasFatalFailure())
            return;
        grid->show();
        grid->activateWindow();
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    }
    int length(int row) { return grid->model()->data(cell(row, "Length")).toInt(); }
};

// Entering a column of sizes as "value, Down": each value lands in its own row exactly as typed, as in a
// spreadsheet (a spin box made 75 into 74 and kept the cursor in the row).
TEST_F(TypedGrid, UpAndDownPostANumberCellAndMoveToTheNextRow)
{
    widgets::MessageBoxScript script;
    grid->setCurrentIndex(cell(0, "Length"));
    typeKeys("75");
    pressKey(Qt::Key_Down);
    EXPECT_FALSE(dm->conts.isEditing());
    EXPECT_EQ(grid->currentIndex(), cell(1, "Length"));
    EXPECT_EQ(dm->conts.recNo(), 1);
    typeKeys("60");
    pressKey(Qt::Key_Down);
    typeKeys("45");
    pressKey(Qt::Key_Up);
    EXPECT_EQ(grid->currentIndex(), cell(1, "Length"));
    EXPECT_EQ((std::vector<int> { length(0), length(1), length(2) }), (std::vector<int> { 75, 60, 45 }));
    EXPECT_TRUE(script.empty());
    ASSERT_TRUE(dm->conts.refresh());
    dm->conts.last();
    EXPECT_EQ(dm->conts.asInt("Length"), 45); // stored, not only shown
}

// Letters typed into a number cell are refused with the field's message, not dropped ("12a32" became 1232).
TEST_F(TypedGrid, LettersInANumberCellAreRefusedWithTheFieldsMessage)
{
    widgets::MessageBoxScript script;
    grid->setCurrentIndex(cell(0, "Width"));
    typeKeys("12a32");
    pressKey(Qt::Key_Return);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].type, MsgType::Error);
    // The field's own message (whichever name of the field it gives).
    EXPECT_TRUE(
        script.shown()[0].text.endsWith(lang::ExtraText(lang::Extra::NotANumber).section(QStringLiteral("%1"), 1)))
        << script.shown()[0].text.toStdString();
    EXPECT_EQ(grid->model()->data(cell(0, "Width")).toInt(), 50);
    // A number with blanks around it is still a number.
    script.take();
    typeKeys(" 64 ");
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(grid->model()->data(cell(0, "Width")).toInt(), 64);
}

// Under a decimal-comma locale a decimal is typed, shown and opened again in one form ("12,5" was refused as no
// number, and the editor opened with "12.5" beside a cell showing "12,5"); a point that may group thousands is
// refused with a message saying how to write the number, and the cursor stays in the cell.
TEST_F(TypedGrid, DecimalsAreTypedShownAndEditedInTheUsersForm)
{
    ScopedLocale german(germanLocale());
    widgets::MessageBoxScript script;
    grid->setColumns({ column("Type", "Type", 80), column("Length", "L", 50), column("Cost", "Cost", 60) });
    // The text the grid paints: its delegate's, in the locale the view hands it (without thousands separators).
    const auto painted = [this](int row, const char* field) {
        const QModelIndex index = cell(row, field);
        auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(index));
        QLocale locale = grid->locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return delegate ? delegate->displayText(grid->model()->data(index), locale) : QString();
    };
    const auto editorText = [] {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor ? editor->text() : QStringLiteral("(no editor)");
    };

    grid->setCurrentIndex(cell(0, "Cost"));
    typeKeys("12,5");
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(script.empty()) << script.shown()[0].text.toStdString();
    grid->setCurrentIndex(cell(1, "Type")); // leaving the row posts it
    ASSERT_TRUE(dm->conts.refresh());
    dm->conts.first();
    EXPECT_EQ(dm->conts.asFloat("Cost"), 12.5);
    EXPECT_EQ(painted(0, "Cost"), "12,5");
    EXPECT_EQ(grid->model()->data(cell(0, "Cost")).toString(), "12,5"); // what the column is sized by

    // Opened and left alone, the cell changes nothing.
    grid->setCurrentIndex(cell(0, "Cost"));
    pressKey(Qt::Key_F2);
    EXPECT_EQ(editorText(), "12,5");
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(dm->conts.isEditing());

    typeKeys("1.500");
    pressKey(Qt::Key_Return);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, taskdb::decimalFormText("Cost"));
    EXPECT_EQ(grid->currentIndex(), cell(0, "Cost"));
    dm->conts.cancel();
    QCoreApplication::processEvents(); // the refused cell lets go of the cursor
    EXPECT_EQ(dm->conts.asFloat("Cost"), 12.5);

    // Whole numbers show no thousands separators, in the cell and in its editor.
    script.take();
    grid->setCurrentIndex(cell(2, "Length"));
    typeKeys("12032");
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(painted(2, "Length"), "12032");
    pressKey(Qt::Key_F2);
    EXPECT_EQ(editorText(), "12032");
    pressKey(Qt::Key_Escape);
    dm->conts.cancel();
}

struct TypedCostCase {
    const char* name;
    QLocale locale;
    const char* typed;
    const char* shown; // nullptr: refused with the range a typed decimal takes
};

void PrintTo(const TypedCostCase& c, std::ostream* os) { *os << c.name; }

class TypedCost : public TypedGrid, public ::testing::WithParamInterface<TypedCostCase> { };

// A cost is taken up to the largest figure a Float keeps to the cent, and shown as typed; a larger one either way is
// refused with the range, in the user's form ("1e39" as plain digits was taken and shown 40 digits wide, widening the
// column and the window).
TEST_P(TypedCost, IsTakenUpToWhatAFloatKeepsToTheCent)
{
    const TypedCostCase& c = GetParam();
    ScopedLocale locale(c.locale);
    widgets::MessageBoxScript script;
    grid->setColumns({ column("Type", "Type", 80), column("Cost", "Price", 60) });
    grid->setCurrentIndex(cell(0, "Cost"));
    typeKeys(QString::fromLatin1(c.typed));
    pressKey(Qt::Key_Return);
    if (c.shown) {
        EXPECT_TRUE(script.empty()) << script.shown()[0].text.toStdString();
        EXPECT_EQ(grid->model()->data(cell(0, "Cost")).toString(), QString::fromLatin1(c.shown));
    } else {
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].type, MsgType::Error);
        const QString largest = taskdb::decimalText(9999999999999.99, 2);
        EXPECT_EQ(
            script.shown()[0].text, lang::ExtraText(lang::Extra::DecimalRange).arg("Price", "-" + largest, largest));
        EXPECT_EQ(grid->currentIndex(), cell(0, "Cost"));
        EXPECT_TRUE(grid->model()->data(cell(0, "Cost")).toString().isEmpty());
    }
    dm->conts.cancel();
}

INSTANTIATE_TEST_SUITE_P(Costs, TypedCost,
    ::testing::Values(TypedCostCase { "Largest", QLocale::c(), "9999999999999.99", "9999999999999.99" },
        TypedCostCase { "LargestNegative", QLocale::c(), "-9999999999999.99", "-9999999999999.99" },
        TypedCostCase { "ThirteenDigitsAndCents", QLocale::c(), "1234567890123.45", "1234567890123.45" },
        TypedCostCase { "LargestGerman", germanLocale(), "9999999999999,99", "9999999999999,99" },
        TypedCostCase { "FourteenDigits", QLocale::c(), "10000000000000", nullptr },
        TypedCostCase { "FourteenDigitsNegative", QLocale::c(), "-10000000000000", nullptr },
        TypedCostCase { "FortyDigits", QLocale::c(), "1000000000000000000000000000000000000000", nullptr },
        TypedCostCase { "FourteenDigitsGerman", germanLocale(), "12345678901234,5", nullptr }),
    [](const ::testing::TestParamInfo<TypedCostCase>& p) { return std::string(p.param.name); });

// A value refused as its cell is left keeps the cursor in that cell, however the cell was left, so that what is
// typed next corrects it ("28a200", Tab, OK, "28200" put 28200 into the next column and left this one empty).
TEST_F(TypedGrid, ARefusedValueKeepsTheCursorInItsCell)
{
    const auto click = [this](int row, const char* field) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(row, field)).center());
        QCoreApplication::processEvents();
    };
    const std::pair<const char*, std::function<void()>> leaves[] = {
        { "Tab", [] { pressKey(Qt::Key_Tab); } },
        { "Backtab", [] { pressKey(Qt::Key_Backtab); } },
        { "Enter", [] { pressKey(Qt::Key_Return); } },
        { "Down", [] { pressKey(Qt::Key_Down); } },
        { "Up", [] { pressKey(Qt::Key_Up); } },
        { "click in the row", [&] { click(1, "Width"); } },
        { "click in another row", [&] { click(2, "Type"); } },
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        widgets::MessageBoxScript script;
        grid->setCurrentIndex(cell(1, "Length"));
        typeKeys("28a2");
        leave();
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(grid->currentIndex(), cell(1, "Length"));
        typeKeys("282");
        pressKey(Qt::Key_Return);
        EXPECT_EQ(length(1), 282);
        for (auto [row, field, value] : { std::tuple { 1, "Width", "50" }, { 1, "Type", "B" }, { 2, "Type", "C" } })
            EXPECT_EQ(grid->model()->data(cell(row, field)).toString(), value) << field;
        dm->conts.cancel();
    }
}

// The real message box of a refusal takes the focus from the grid for a while: that is no leaving of the grid (which
// posted the half-typed new row, refused once more with a second message), and the keys typed after it go into
// the refused cell again, not into another control of the window (a task's name took the corrected number).
TEST_F(BoundControls, ARefusalsMessageLeavesTheFocusInTheGrid)
{
    QWidget window;
    auto* other = new QLineEdit(&window); // before the grid in the window's focus chain
    auto* rows = new widgets::DataGrid(dm->conts, &window);
    rows->setPostOnColumnExit(false);
    rows->setColumns({ column("Type", "Type", 80), column("Length", "L", 40), column("Width", "W", 40) });
    other->setGeometry(0, 160, 100, 24);
    rows->setGeometry(0, 0, 300, 150);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->accept();
        }
    });
    closer.start(10);
    const QModelIndex length = rows->model()->index(0, rows->gridModel()->columnOf("Length"));
    const std::pair<const char*, std::function<void()>> leaves[] = {
        { "Tab", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); } },
        { "click in another row",
            [&] {
                QTest::mouseClick(
                    rows->viewport(), Qt::LeftButton, {}, rows->visualRect(length.siblingAtRow(2)).center());
            } },
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        shown.clear();
        rows->setFocus();
        rows->setCurrentIndex(rows->model()->index(0, rows->gridModel()->columnOf("Type")));
        ASSERT_TRUE(dm->conts.insert());
        ASSERT_TRUE(rows->model()->setData(rows->model()->index(0, rows->gridModel()->columnOf("Type")), "D"));
        rows->setCurrentIndex(length);
        typeKeys("12a");
        leave();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }));
        window.activateWindow(); // as the window system gives it back
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        typeKeys("9");
        pressKey(Qt::Key_Return);
        EXPECT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
        EXPECT_EQ(rows->currentIndex(), length);
        EXPECT_EQ(dm->conts.state(), taskdb::Dataset::State::Insert);
        EXPECT_EQ(dm->conts.asInt("Length"), 9);
        EXPECT_EQ(other->text(), QString());
        dm->conts.cancel();
    }
}

// Esc, or another control of the window taking the focus, gives up a new row that nothing was typed into; the
// cursor goes back to the row it stood on, and nothing else moves on the way. A typed new row Esc gives up as well.
TEST_F(BoundControls, AnUntypedNewRowIsGivenUpByEscOrByLeavingTheGrid)
{
    QWidget window;
    auto* rows = new widgets::DataGrid(dm->conts, &window);
    rows->setColumns({ column("Type", "Type", 80), column("Length", "L", 40) });
    auto* other = new QLineEdit(&window);
    rows->setGeometry(0, 0, 300, 150);
    other->setGeometry(0, 160, 100, 24);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int scrolls = 0;
    const int counter = dm->conts.onAfter(taskdb::Dataset::After::Scroll, [&](taskdb::Dataset&) { ++scrolls; });
    const std::pair<const char*, std::function<void()>> leaves[] = {
        { "Esc", [] { pressKey(Qt::Key_Escape); } },
        { "focus elsewhere", [&] { other->setFocus(); } },
    };
    for (const auto& [name, leave] : leaves) {
        SCOPED_TRACE(name);
        rows->setFocus();
        rows->setCurrentIndex(rows->model()->index(1, rows->gridModel()->columnOf("Type")));
        ASSERT_TRUE(dm->conts.insert());
        scrolls = 0;
        leave();
        EXPECT_EQ(dm->conts.state(), taskdb::Dataset::State::Browse);
        EXPECT_EQ(dm->conts.recordCount(), 3);
        EXPECT_EQ(dm->conts.asString("Type"), "B");
        EXPECT_EQ(rows->currentIndex().row(), 1);
        EXPECT_EQ(scrolls, 0);
    }
    widgets::MessageBoxScript script;
    rows->setFocus();
    ASSERT_TRUE(dm->conts.insert());
    ASSERT_TRUE(rows->model()->setData(rows->model()->index(1, rows->gridModel()->columnOf("Type")), "D"));
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(dm->conts.state(), taskdb::Dataset::State::Browse);
    EXPECT_EQ(dm->conts.recordCount(), 3);
    EXPECT_TRUE(script.empty());
    dm->conts.removeHandler(counter);
}

// The rows are ordered by type: a new row posted on leaving it moves to its place, and the cursor must reach
// the row the user went to, not whichever row now stands at that place (typing there overwrote another type).
TEST_F(TypedGrid, LeavingANewRowGoesToTheRowChosenNotToItsPlace)
{
    widgets::MessageBoxScript script;
    grid->setPostOnColumnExit(false); // the new row is typed cell by cell, as in the libraries
    grid->setCurrentIndex(cell(0, "Type"));
    ASSERT_TRUE(dm->conts.insert()); // above A
    grid->setCurrentIndex(cell(0, "Type"));
    for (auto [field, text] : { std::pair { "Type", "Z" }, { "Length", "90" }, { "Width", "80" } }) {
        grid->setCurrentIndex(cell(0, field));
        typeKeys(text);
        pressKey(Qt::Key_Return);
    }
    ASSERT_TRUE(dm->conts.setValue("Height", 70)); // not a column of this grid
    grid->setCurrentIndex(cell(0, "Type"));
    pressKey(Qt::Key_Down); // to A, the row below the new one
    EXPECT_TRUE(script.empty());
    EXPECT_FALSE(dm->conts.isEditing());
    EXPECT_EQ(dm->conts.asString("Type"), "A");
    EXPECT_EQ(grid->currentIndex().row(), dm->conts.recNo());
    EXPECT_EQ(grid->model()->data(cell(3, "Type")).toString(), "Z");
    typeKeys("B2");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(dm->conts.asString("Type"), "B2");
    EXPECT_EQ(grid->model()->data(cell(3, "Type")).toString(), "Z");
    dm->conts.cancel();
}

// A column widens to its longest text and goes back to the width it was given once that text is gone; a
// column the user sized by hand keeps that size.
TEST_F(BoundControls, ColumnsSizeToTheirTexts)
{
    const int typeColumn = grid->gridModel()->columnOf("Type");
    grid->show();
    ASSERT_TRUE(dm->conts.edit() && dm->conts.setValue("Type", "Dry van 20ft Lyon-Basel 1") && dm->conts.post());
    grid->fitColumns();
    const int wide = grid->columnWidth(typeColumn);
    EXPECT_GT(wide, grid->fontMetrics().horizontalAdvance("Dry van 20ft Lyon-Basel 1"));
    grid->setListedWidth(0, 60); // as a window's scaling does: never below the text
    EXPECT_EQ(grid->columnWidth(typeColumn), wide);
    ASSERT_TRUE(dm->conts.edit() && dm->conts.setValue("Type", "A") && dm->conts.post());
    grid->fitColumns();
    EXPECT_EQ(grid->columnWidth(typeColumn), 60);

    grid->horizontalHeader()->resizeSection(typeColumn, 30); // dragged by the user
    ASSERT_TRUE(dm->conts.edit() && dm->conts.setValue("Type", "Dry van 20ft Lyon-Basel 1") && dm->conts.post());
    grid->fitColumns();
    EXPECT_EQ(grid->columnWidth(typeColumn), 30);
}

TEST_F(BoundControls, TheNavigatorAsksBeforeDeletingAndBrowseOnlyHidesEditing)
{
    widgets::MessageBoxScript script;
    widgets::DbNavigator nav(dm->conts);
    nav.show();
    nav.click(widgets::DbNavigator::Last);
    EXPECT_EQ(dm->conts.recNo(), 2);
    EXPECT_FALSE(nav.button(widgets::DbNavigator::Next)->isEnabled());
    script.answer(Answer::Cancel);
    nav.click(widgets::DbNavigator::Delete);
    EXPECT_EQ(dm->conts.recordCount(), 3);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Delete record?");
    EXPECT_EQ(script.shown()[0].buttons, Buttons::OkCancel);
    nav.click(widgets::DbNavigator::Delete);
    EXPECT_EQ(dm->conts.recordCount(), 2);

    nav.setBrowseOnly(true);
    EXPECT_FALSE(nav.button(widgets::DbNavigator::Insert)->isVisible());
    EXPECT_FALSE(nav.button(widgets::DbNavigator::Delete)->isVisible());
    nav.click(widgets::DbNavigator::Delete);
    EXPECT_EQ(dm->conts.recordCount(), 2);
}

TEST_F(BoundControls, BoundEditsFollowTheCurrentRowAndWriteIntoIt)
{
    widgets::DbEdit edit(dm->conts, "Type");
    widgets::DbCheckBox temp(dm->conts, "Temp");
    EXPECT_EQ(edit.text(), "A");
    dm->conts.next();
    EXPECT_EQ(edit.text(), "B");
    edit.show();
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "Z");
    EXPECT_TRUE(dm->conts.isEditing());
    EXPECT_EQ(dm->conts.asString("Type"), "Z");
    temp.show();
    temp.click();
    EXPECT_TRUE(dm->conts.asBool("Temp"));
    temp.setBoxReadOnly(true);
    temp.click();
    EXPECT_TRUE(dm->conts.asBool("Temp"));
    ASSERT_TRUE(dm->conts.post());
    dm->conts.first();
    EXPECT_EQ(edit.text(), "A");
    EXPECT_FALSE(temp.isChecked());
}

// A bound edit stops at its field's size between whole characters: a character of two UTF-16 units that does
// not fit is refused whole, never stored as half a character; a pasted text too long for the field is refused.
TEST_F(BoundControls, ABoundEditKeepsWholeCharactersWithinItsField)
{
    widgets::DbEdit edit(dm->conts, "Type");
    edit.show();
    edit.setFocus();
    edit.selectAll();
    const QString full = QString(24, u'T');
    QTest::keyClicks(&edit, full);
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");
    edit.insert(smile);
    EXPECT_EQ(edit.text(), full);
    EXPECT_EQ(dm->conts.asString("Type"), full);
    edit.selectAll();
    edit.insert(QString(30, u'P'));
    EXPECT_EQ(edit.text(), full);
    edit.end(false);
    edit.backspace();
    edit.insert(QStringLiteral("Z"));
    EXPECT_EQ(dm->conts.asString("Type"), QString(23, u'T') + "Z");
    ASSERT_TRUE(dm->conts.post());
}

// A window that reads: a field, the navigator and grid of the container library (three rows), a field.
class KeyedGrid : public BoundControls {
protected:
    void SetUp() override
    {
        BoundControls::SetUp();
        if (HasFatalFailure())
            return;
        window = std::make_unique<QWidget>();
        before = new QLineEdit(window.get());
        navigator = new widgets::DbNavigator(dm->conts, window.get());
        rows = new widgets::DataGrid(dm->conts, window.get());
        rows->setColumns({ column("Type", "Type", 80), column("Length", "L", 40), column("Width", "W", 40) });
        rows->setNavigator(navigator);
        after = new QLineEdit(window.get());
        before->setGeometry(0, 0, 100, 24);
        navigator->setGeometry(0, 30, 160, 24);
        rows->setGeometry(0, 60, 300, 150);
        after->setGeometry(0, 220, 100, 24);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        rows->setFocus();
    }
    void TearDown() override
    {
        // The grid and the navigator watch the data module's view: they go first.
        window.reset();
        BoundControls::TearDown();
    }
    QModelIndex at(int row, const char* field) { return rows->model()->index(row, rows->gridModel()->columnOf(field)); }
    bool inGrid() const { return QApplication::focusWidget() && rows->isAncestorOf(QApplication::focusWidget()); }

    std::unique_ptr<QWidget> window;
    QLineEdit *before = nullptr, *after = nullptr;
    widgets::DbNavigator* navigator = nullptr;
    widgets::DataGrid* rows = nullptr;
};

struct TabCase {
    const char* name;
    int row;
    const char* field;
    const char* typed; // typed into the cell first (its editor open), or nothing
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int wentTo; // -1: the control before the grid (the navigator), 1: the field after it, 0: the grid
    int toRow;
    const char* toField;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class GridTab : public KeyedGrid, public ::testing::WithParamInterface<TabCase> { };

// Tab moves from cell to cell and row to row, and leaves the grid after its last cell (Shift+Tab before its first)
// instead of starting over; Ctrl+Tab leaves it from any cell, an open editor's value taken on the way.
TEST_P(GridTab, MovesThroughTheCellsAndLeavesAtTheEnds)
{
    const TabCase& c = GetParam();
    widgets::MessageBoxScript script;
    rows->setCurrentIndex(at(c.row, c.field));
    if (c.typed)
        typeKeys(QString::fromLatin1(c.typed));
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    QWidget* expected = rows;
    if (c.wentTo != 0)
        expected = c.wentTo < 0 ? static_cast<QWidget*>(navigator) : after;
    EXPECT_EQ(QApplication::focusWidget(), expected);
    if (c.wentTo == 0) {
        EXPECT_EQ(rows->currentIndex(), at(c.toRow, c.toField));
    }
    if (c.typed) {
        EXPECT_FALSE(dm->conts.isEditing());
        EXPECT_EQ(dm->conts.value(c.row, dm->conts.fieldIndex(c.field)).toString(), QString::fromLatin1(c.typed));
    }
    EXPECT_TRUE(script.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, GridTab,
    ::testing::Values(TabCase { "TabToTheNextCell", 0, "Type", nullptr, Qt::Key_Tab, {}, 0, 0, "Length" },
        TabCase { "TabOnToTheNextRow", 0, "Width", nullptr, Qt::Key_Tab, {}, 0, 1, "Type" },
        TabCase { "TabAfterTheLastCell", 2, "Width", nullptr, Qt::Key_Tab, {}, 1, 0, nullptr },
        TabCase {
            "ShiftTabBeforeTheFirstCell", 0, "Type", nullptr, Qt::Key_Backtab, Qt::ShiftModifier, -1, 0, nullptr },
        TabCase { "ShiftTabBack", 1, "Type", nullptr, Qt::Key_Backtab, Qt::ShiftModifier, 0, 0, "Width" },
        TabCase { "CtrlTabFromAnyCell", 1, "Length", nullptr, Qt::Key_Tab, Qt::ControlModifier, 1, 0, nullptr },
        TabCase { "CtrlShiftTabFromAnyCell", 1, "Length", nullptr, Qt::Key_Backtab,
            Qt::ControlModifier | Qt::ShiftModifier, -1, 0, nullptr },
        TabCase { "TabOutOfTheLastCellsEditor", 2, "Width", "33", Qt::Key_Tab, {}, 1, 0, nullptr },
        TabCase { "CtrlTabOutOfAnEditor", 0, "Length", "77", Qt::Key_Tab, Qt::ControlModifier, 1, 0, nullptr }),
    [](const ::testing::TestParamInfo<TabCase>& p) { return std::string(p.param.name); });

// Insert and Ctrl+Delete in the grid add and delete a row as the navigator's "+" and "-" do ("-" asking first), and
// Down on the last row adds one after it; a new row is typed from its first cell at once. Without "+" and "-" (a
// browse-only navigator) the keys are the window's to explain.
TEST_F(KeyedGrid, InsertCtrlDeleteAndDownOnTheLastRowWorkAsPlusAndMinus)
{
    widgets::MessageBoxScript script;
    std::vector<int> keysDown; // of the three, as edit keys the window explains
    QObject::connect(rows, &widgets::DataGrid::keyDown, [&keysDown](int key) {
        if (key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Down)
            keysDown.push_back(key);
    });
    rows->setCurrentIndex(at(1, "Width"));
    pressKey(Qt::Key_Insert);
    ASSERT_EQ(dm->conts.state(), taskdb::Dataset::State::Insert);
    EXPECT_EQ(dm->conts.recNo(), 1);
    EXPECT_EQ(rows->currentIndex(), at(1, "Type"));
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(dm->conts.recordCount(), 3);

    rows->setCurrentIndex(at(2, "Length"));
    pressKey(Qt::Key_Down);
    ASSERT_EQ(dm->conts.state(), taskdb::Dataset::State::Insert);
    EXPECT_EQ(dm->conts.recNo(), 3);
    EXPECT_EQ(rows->currentIndex(), at(3, "Type"));
    pressKey(Qt::Key_Down); // an untyped new row stays the one new row
    EXPECT_EQ(rows->model()->rowCount(), 4);
    pressKey(Qt::Key_Up); // and goes when it is left
    EXPECT_EQ(dm->conts.state(), taskdb::Dataset::State::Browse);
    EXPECT_EQ(dm->conts.recordCount(), 3);
    EXPECT_TRUE(keysDown.empty()); // commands, not edit keys: no message about them

    rows->setCurrentIndex(at(0, "Type"));
    script.answer(Answer::Cancel);
    QTest::keyClick(rows, Qt::Key_Delete, Qt::ControlModifier);
    script.answer(Answer::Ok);
    QTest::keyClick(rows, Qt::Key_Delete, Qt::ControlModifier);
    const auto asked = script.take();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Delete record?");
    EXPECT_EQ(dm->conts.recordCount(), 2);
    EXPECT_EQ(dm->conts.asString("Type"), "B");

    navigator->setBrowseOnly(true);
    rows->setCurrentIndex(at(1, "Type"));
    pressKey(Qt::Key_Insert);
    QTest::keyClick(rows, Qt::Key_Delete, Qt::ControlModifier);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(dm->conts.recordCount(), 2);
    EXPECT_FALSE(dm->conts.isEditing());
    EXPECT_EQ(keysDown, (std::vector<int> { Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Down }));
}

struct DownInEditorCase {
    const char* name;
    const char* typed; // into the last row's Length, its editor left open
    bool taken;
};

void PrintTo(const DownInEditorCase& c, std::ostream* os) { *os << c.name; }

class DownInEditor : public KeyedGrid, public ::testing::WithParamInterface<DownInEditorCase> { };

// Down on the last row with the cell's editor open does what it does without one, the value taken on the way: it is
// stored and a new row is added (the editor stayed open with the value, nothing stored, no row). A refused value
// stays in its cell with its message, and no row is added.
TEST_P(DownInEditor, StoresTheValueAndAddsARow)
{
    const DownInEditorCase& c = GetParam();
    widgets::MessageBoxScript script;
    rows->setCurrentIndex(at(2, "Length"));
    typeKeys(QString::fromLatin1(c.typed));
    const auto editorOpen = [this] { return rows->indexWidget(at(2, "Length")) != nullptr; };
    ASSERT_TRUE(editorOpen());
    pressKey(Qt::Key_Down);
    EXPECT_FALSE(editorOpen());
    if (c.taken) {
        EXPECT_TRUE(script.empty()) << script.shown()[0].text.toStdString();
        ASSERT_EQ(dm->conts.state(), taskdb::Dataset::State::Insert);
        EXPECT_EQ(rows->currentIndex(), at(3, "Type"));
        EXPECT_EQ(dm->conts.value(2, dm->conts.fieldIndex("Length")).toString(), QString::fromLatin1(c.typed));
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(dm->conts.refresh());
        dm->conts.last();
        EXPECT_EQ(dm->conts.asString("Length"), QString::fromLatin1(c.typed)); // stored, not only shown
    } else {
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(rows->currentIndex(), at(2, "Length"));
        EXPECT_NE(dm->conts.state(), taskdb::Dataset::State::Insert); // no row added
        typeKeys("90"); // the correction goes into the same cell
        pressKey(Qt::Key_Down);
        EXPECT_EQ(dm->conts.value(2, dm->conts.fieldIndex("Length")).toInt(), 90);
        EXPECT_EQ(dm->conts.state(), taskdb::Dataset::State::Insert);
        pressKey(Qt::Key_Escape);
    }
    EXPECT_EQ(dm->conts.recordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Values, DownInEditor,
    ::testing::Values(
        DownInEditorCase { "AcceptedValue", "77", true }, DownInEditorCase { "RefusedValue", "7a", false }),
    [](const ::testing::TestParamInfo<DownInEditorCase>& p) { return std::string(p.param.name); });

// The navigator is a stop of the Tab order: Left and Right choose among the buttons that work, Space or Enter
// presses the chosen one, Insert and Ctrl+Delete add and delete; a mouse click on a button leaves the focus where
// it was.
TEST_F(KeyedGrid, TheNavigatorTakesTheFocusAndItsKeys)
{
    widgets::MessageBoxScript script;
    using widgets::DbNavigator;
    before->setFocus();
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), navigator);
    dm->conts.first();
    EXPECT_EQ(navigator->chosen(), DbNavigator::Next); // First and Prior are grey on the first row
    pressKey(Qt::Key_Left);
    EXPECT_EQ(navigator->chosen(), DbNavigator::Next);
    pressKey(Qt::Key_Right);
    EXPECT_EQ(navigator->chosen(), DbNavigator::Last);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(dm->conts.recNo(), 2);
    // Last is grey now: the choice moves on to a button that works.
    EXPECT_EQ(navigator->chosen(), DbNavigator::Insert);
    pressKey(Qt::Key_Left);
    pressKey(Qt::Key_Left);
    EXPECT_EQ(navigator->chosen(), DbNavigator::First);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(dm->conts.recNo(), 0);

    pressKey(Qt::Key_Insert);
    ASSERT_EQ(dm->conts.state(), taskdb::Dataset::State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), rows); // typed at once
    pressKey(Qt::Key_Escape);
    navigator->setFocus();
    QTest::keyClick(navigator, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(script.take().size(), 1u); // "Delete record?"
    EXPECT_EQ(dm->conts.recordCount(), 2);

    after->setFocus();
    QTest::mouseClick(navigator->button(DbNavigator::Last), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(dm->conts.recNo(), 1);
}

} // namespace
