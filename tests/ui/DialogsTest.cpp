/*
 * Drives the task chooser, the about box, the acknowledgements and the help viewer inside the
 * whole program that the fixture starts. The message script answers each question asked and
 * records every message shown. The tests cover deleting and duplicating tasks, the exit question,
 * the Warnings and Hints switches and their reset after a restart, the chooser's date form across
 * locales, and the help viewer's language.
 */
#include "DialogsFixture.h"
#include "widgets/DataControls.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextBrowser>
#include <functional>

namespace {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;

TEST_F(DialogsTest, ChooserDeleteAsksFirstEvenWithWarningsOff)
{
    makeTask("First");
    const int second = addTask("Second");
    // Warnings are turned off through the about box's check, yet deleting must still ask.
    about->WarnsCheck->setChecked(false);
    chooser->showAt(form->mapToGlobal(QPoint(10, 40)));
    // The task added last is the current one, so Delete would remove Second.
    ASSERT_EQ(dm->tasks.asInt("TaskID"), second);

    // Answered with Cancel, one confirmation with OK and Cancel appears and both tasks remain.
    script->answer(Answer::Cancel);
    chooser->DeleteButton->click();
    auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Delete record?");
    EXPECT_EQ(shown[0].type, MsgType::Confirmation);
    EXPECT_EQ(shown[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(dm->tasks.recordCount(), 2);

    script->answer(Answer::Ok);
    chooser->DeleteButton->click();
    // Answered with Ok, the same question appears and the current task goes, leaving First
    // current.
    EXPECT_EQ(texts(), (std::vector<QString> { "Delete record?" }));
    EXPECT_EQ(dm->tasks.recordCount(), 1);
    EXPECT_EQ(dm->tasks.asString("Name"), "First");
}

TEST_F(DialogsTest, ChooserOnAnEmptyDatabaseSaysSoAndDeletesNothing)
{
    ASSERT_TRUE(dm->tasks.isEmpty());
    // The chooser is not shown first; on an empty table Delete gives one message with only an OK
    // button.
    chooser->DeleteButton->click();
    const auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, lang::MsgText(13));
    EXPECT_EQ(shown[0].buttons, Buttons::Ok);
    EXPECT_EQ(shown[0].type, MsgType::Confirmation);
}

TEST_F(DialogsTest, ChooserMovesTheCurrentTaskAndEveryWayOfClosingKeepsItAndFocusesSolve)
{
    const int first = addTask("First");
    addTask("Second");
    form->show();
    // Each of the four ways of closing is tried in turn on the same chooser and the same two
    // tasks.
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        { "Enter", [&] { QTest::keyClick(chooser->DBGrid1, Qt::Key_Return); } },
        { "Esc", [&] { QTest::keyClick(chooser->DBGrid1, Qt::Key_Escape); } },
        { "double click", [&] { emit chooser->DBGrid1->doubleClickedCell(); } },
        { "Close", [&] { chooser->CloseButton->click(); } },
    };
    for (const auto& [how, closeIt] : closers) {
        form->TaskButton->click();
        ASSERT_TRUE(chooser->isVisible()) << how;
        // While the chooser is open, the main window must not take input.
        EXPECT_FALSE(program->programUi().mainWindowInteractive());
        // Selecting row 0 makes First the dataset's current task at once, and the task page's name
        // edit follows before the chooser closes.
        chooser->DBGrid1->selectRow(0);
        EXPECT_EQ(dm->tasks.asInt("TaskID"), first);
        EXPECT_EQ(form->NameEdit->text(), "First");
        // The focus is put on Exit first, so the later check proves that closing moved the focus
        // to Solve.
        form->ExitButton->setFocus();
        closeIt();
        EXPECT_FALSE(chooser->isVisible()) << how;
        EXPECT_EQ(dm->tasks.asInt("TaskID"), first) << how;
        // The task is unsolved: View cannot take the focus, Solve takes it.
        EXPECT_FALSE(form->ViewButton->isEnabled());
        EXPECT_EQ(form->focusWidget(), form->RunButton) << how;
        // Moving back to the last task makes the next round's selection of row 0 a real move.
        dm->tasks.last();
    }
}

TEST_F(DialogsTest, ChooserOpensBelowTheNameEditAndStaysOnTheScreen)
{
    form->show();
    // The expected spot is the name edit's bottom-left corner in global coordinates.
    const QPoint below = form->NameEdit->mapToGlobal(QPoint(0, form->NameEdit->height()));
    form->TaskButton->click();
    ASSERT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->pos(), below);
    chooser->close();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Asked to open near the screen's bottom-right corner, the chooser must still keep its whole
    // frame on the available area. On failure the message prints its geometry.
    chooser->showAt(screen.bottomRight() - QPoint(20, 20));
    EXPECT_TRUE(screen.contains(chooser->frameGeometry()))
        << chooser->frameGeometry().x() << "," << chooser->frameGeometry().y() << " "
        << chooser->frameGeometry().width() << "x" << chooser->frameGeometry().height() << " in " << screen.width()
        << "x" << screen.height();
    chooser->close();
}

TEST_F(DialogsTest, DuplicateCopiesTheCurrentTaskInHomeOnly)
{
    makeTask("Weekly");
    chooser->showAt(QPoint(20, 20));
    ASSERT_TRUE(chooser->DuplButton->isEnabled());
    chooser->DuplButton->click();
    // With warnings on, one message is shown and a copy is made whose name begins with the
    // original's.
    EXPECT_EQ(texts(), (std::vector<QString> { lang::MsgText(120) }));
    EXPECT_EQ(dm->tasks.recordCount(), 2);
    EXPECT_TRUE(dm->tasks.asString("Name").startsWith("Weekly"));
    // With Warnings off the copy is made without a question.
    about->WarnsCheck->setChecked(false);
    chooser->DuplButton->click();
    EXPECT_TRUE(script->empty());
    EXPECT_EQ(dm->tasks.recordCount(), 3);
    // grab() saves a picture only when KELVARO_GRAB_DIR is set, and does nothing otherwise.
    grab(chooser, "NameForm-tasks");
    chooser->close();
}

TEST_F(DialogsTest, WarningsOffExitsWithoutAQuestion)
{
    form->show();
    // The exit question is answered with Cancel, so the page stays open.
    script->answer(Answer::Cancel);
    form->ExitButton->click();
    EXPECT_EQ(texts(), (std::vector<QString> { lang::MsgText(48) }));
    EXPECT_TRUE(form->isVisible());
    // The click relies on the Warnings check starting checked; it turns the switch off, and then
    // Exit closes the page without asking.
    about->WarnsCheck->click();
    EXPECT_FALSE(widgets::userSwitches().warnings);
    form->ExitButton->click();
    EXPECT_TRUE(script->empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(DialogsTest, PromptsOffSilencesTheFollowingWindowsButNotItsOwnSwitch)
{
    // One click turns the prompts off. The task page, the about box and the progress window then
    // give no hints, but the check itself and the chooser still do.
    about->HintsCheck->click();
    EXPECT_FALSE(widgets::userSwitches().prompts);
    for (QWidget* w : { static_cast<QWidget*>(form->RunButton), static_cast<QWidget*>(about->OkBut),
             static_cast<QWidget*>(program->waitForm().TimeLab) })
        EXPECT_FALSE(widgets::windowHints(w)) << w->objectName().toStdString();
    EXPECT_TRUE(widgets::windowHints(about->HintsCheck));
    // The chooser and the acknowledgements do not follow the switch.
    EXPECT_TRUE(widgets::windowHints(chooser->DBGrid1));
    // A second click restores the hints everywhere.
    about->HintsCheck->click();
    EXPECT_TRUE(widgets::windowHints(form->RunButton));
    EXPECT_TRUE(widgets::userSwitches().prompts);
}

TEST_F(DialogsTest, BothSwitchesAreOnAgainAfterARestart)
{
    about->HintsCheck->click();
    about->WarnsCheck->click();
    ASSERT_FALSE(widgets::userSwitches().warnings);
    // restart() builds a new program and attaches a new about box, whose checks and switches must
    // be on again.
    restart();
    EXPECT_TRUE(about->HintsCheck->isChecked());
    EXPECT_TRUE(about->WarnsCheck->isChecked());
    EXPECT_TRUE(widgets::userSwitches().warnings);
    EXPECT_TRUE(widgets::userSwitches().prompts);
    EXPECT_TRUE(widgets::windowHints(form->RunButton));
}

TEST_F(DialogsTest, TheHelpMenuOpensAboutAndAcknowledgements)
{
    form->show();
    form->AboutPop->trigger();
    EXPECT_TRUE(about->isVisible());
    // The about box opens modal from the Help menu.
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->ApplLab->text(), "Kelvaro 1.94");
    about->OkBut->click();
    EXPECT_FALSE(about->isVisible());
    form->AcknowPop->trigger();
    EXPECT_TRUE(ackno->isVisible());
    EXPECT_TRUE(ackno->Label2->text().startsWith("French:"));
    // Credits name the project's translators, never a person.
    EXPECT_TRUE(ackno->FrenchCredit->text().contains("translation team"));
    EXPECT_FALSE(ackno->ItalianCredit->pixmap().isNull());
    ackno->CloseButton->click();
    EXPECT_FALSE(ackno->isVisible());
}

} // namespace

namespace {

// One form of a date on the screen, the task page's, in every language and whatever the user's locale: the
// task chooser shows a solved task's date as the task page does.
TEST_F(DialogsTest, TheChooserShowsTheDateAsTheTaskPageDoes)
{
    // Solving sets the task's Solut flag and shows today's date on the page in yyyy-MM-dd form.
    makeTask("Dated");
    form->RunButtonClick();
    ASSERT_TRUE(dm->tasks.asBool("Solut"));
    const QString shownOnThePage = form->DateEdit->text();
    ASSERT_EQ(shownOnThePage, QDate::currentDate().toString("yyyy-MM-dd"));
    // The default locale is saved and restored at the end. Each locale is both made the default
    // and passed to displayText, so neither can change the chooser's date.
    const QLocale saved;
    for (const QLocale& locale : { QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c(),
             QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Italian, QLocale::Italy) }) {
        QLocale::setDefault(locale);
        widgets::DataGrid* grid = chooser->DBGrid1;
        const int dateColumn = dm->tasks.fieldIndex("Date");
        // The chooser grid's date column is taken as the dataset's field index for Date, on the
        // current row.
        const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), dateColumn);
        auto* delegate = qobject_cast<QStyledItemDelegate*>(grid->itemDelegateForIndex(cell));
        ASSERT_NE(delegate, nullptr);
        EXPECT_EQ(delegate->displayText(grid->model()->data(cell), locale), shownOnThePage)
            << locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}

struct HelpLanguageCase {
    const char* name;
    int language;
    // The captions are compared in this order, with their ampersands stripped.
    std::vector<const char*> buttons; // contents, back, forward, close, accelerators removed
    const char* title;
};

void PrintTo(const HelpLanguageCase& c, std::ostream* os) { *os << c.name; }

class HelpViewerLanguage : public DialogsTest, public ::testing::WithParamInterface<HelpLanguageCase> { };

// The help viewer's title and buttons follow the language, as every window does.
TEST_P(HelpViewerLanguage, TitleAndButtonsSpeakTheLanguage)
{
    const HelpLanguageCase& c = GetParam();
    lang::SetLanguage(true, c.language);
    std::vector<QString> shown;
    for (QPushButton* b : { help->ContentsButton, help->BackButton, help->ForwardButton, help->CloseButton })
        shown.push_back(b->text().remove('&'));
    std::vector<QString> expected;
    for (const char* text : c.buttons)
        expected.push_back(QString::fromUtf8(text));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(help->windowTitle(), QString::fromUtf8(c.title));
    // A missing page is said in the language too.
    help->setPageFolder(m_temp.filePath("nowhere"));
    help->showContext(2);
    EXPECT_TRUE(help->Browser->toPlainText().startsWith(lang::ExtraText(lang::Extra::HelpMissingHeading)));
    help->close();
}

// Each language becomes its own test, named by its name field.
INSTANTIATE_TEST_SUITE_P(Languages, HelpViewerLanguage,
    ::testing::Values(
        HelpLanguageCase { "English", lang::English, { "Contents", "Back", "Forward", "Close" }, "Kelvaro Help" },
        HelpLanguageCase {
            "French", lang::French, { "Sommaire", "Précédent", "Suivant", "Fermer" }, "Aide de Kelvaro" },
        HelpLanguageCase {
            "Italian", lang::Italian, { "Sommario", "Indietro", "Avanti", "Chiudi" }, "Guida di Kelvaro" },
        HelpLanguageCase {
            "Spanish", lang::Spanish, { "Contenido", "Atrás", "Adelante", "Cerrar" }, "Ayuda de Kelvaro" }),
    [](const ::testing::TestParamInfo<HelpLanguageCase>& p) { return std::string(p.param.name); });

} // namespace
