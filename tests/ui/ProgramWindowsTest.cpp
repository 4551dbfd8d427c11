#include "TaskPageFixture.h"
#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TOptForm.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// A message as the box shows it: its line breaks are new lines.
QString msgText(int index) { return widgets::msgText(index).replace('\r', '\n'); }

// The settings window as the program wires it to the task page and the data module.
TEST_F(TaskPageTest, SettingsWindowOpensFromTheTaskPageAndTheLabelFollowsTheDatabase)
{
    addTask("Home task");
    form->show();
    form->OptButton->click();
    ui::TOptForm* opt = program->optForm();
    ASSERT_TRUE(opt->isVisible());
    EXPECT_FALSE(form->ExchLabel->isVisible());

    // A change of the current task's settings reaches the page through the data module.
    dm->TaskOptSet = true;
    ASSERT_TRUE(dm->tasks.edit());
    dm->tasks.setValue("Power", 14);
    ASSERT_TRUE(dm->tasks.post());
    dm->tasks.refresh();
    program->events().TaskOptFetch();
    EXPECT_EQ(opt->PowerUpDn->value(), 14);

    opt->SettingPages->setCurrentWidget(opt->ExchSheet);
    opt->ExpButton->click();
    EXPECT_EQ(dm->CurrDB, 1);
    EXPECT_TRUE(form->ExchLabel->isVisible());
    EXPECT_EQ(form->ExchLabel->text(), lang::CapText(35));
    const QString dir = qEnvironmentVariable("KELVARO_GRAB_DIR");
    if (!dir.isEmpty()) {
        form->grab().save(QDir(dir).filePath("taskpage-export.png"));
        opt->grab().save(QDir(dir).filePath("optform-program.png"));
    }
    opt->HomeButton->click();
    EXPECT_EQ(dm->CurrDB, 0);
    EXPECT_FALSE(form->ExchLabel->isVisible());
    EXPECT_EQ(dm->tasks.asString("Name"), "Home task");

    // The task page's close closes the settings window too.
    form->close();
    EXPECT_FALSE(opt->isVisible());
}

} // namespace

namespace {

// The settings window opened from the task page, the active window; null when it did not become active.
ui::TOptForm* openSettings(ui::TTasksForm& form, ui::Program& program)
{
    form.show();
    form.OptButton->click();
    ui::TOptForm* settings = program.optForm();
    settings->activateWindow();
    return QTest::qWaitForWindowActive(settings) ? settings : nullptr;
}

// A refused gap belongs to the settings window: its message stands over it, and the focus comes back to the
// edit in the settings window, also when the user had gone to the task page.
TEST_F(TaskPageTest, ARefusedGapBringsTheFocusBackToItsEdit)
{
    addTask("Gaps");
    ui::TOptForm* settings = openSettings(*form, *program);
    ASSERT_TRUE(settings);
    const int gap = dm->ActiveOpt.BB;
    settings->BBEdit->setFocus();
    settings->BBEdit->setText("abc");
    script->take();

    form->activateWindow();
    for (int i = 0; i < 500 && script->empty(); ++i)
        QTest::qWait(10);
    const auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, settings);
    EXPECT_TRUE(QTest::qWaitForWindowActive(settings));
    EXPECT_EQ(QApplication::activeWindow(), settings);
    EXPECT_EQ(settings->focusWidget(), settings->BBEdit);
    EXPECT_EQ(settings->BBEdit->text(), "abc");
    EXPECT_EQ(dm->ActiveOpt.BB, gap);

    // Inside the window the same: the focus stays in the edit.
    settings->DefltButton->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(script->take().size(), 1u);
    EXPECT_EQ(settings->focusWidget(), settings->BBEdit);
}

// The settings window has no cancel: Esc leaves it open; closing it passes its close step, so an invalid gap
// keeps it open.
TEST_F(TaskPageTest, TheSettingsWindowStaysOnEscAndClosesThroughItsCloseStep)
{
    addTask("Esc");
    ui::TOptForm* settings = openSettings(*form, *program);
    ASSERT_TRUE(settings);
    settings->CloseButton->setFocus();
    QTest::keyClick(settings->CloseButton, Qt::Key_Escape);
    EXPECT_TRUE(settings->isVisible());

    settings->BWEdit->setFocus();
    settings->BWEdit->setText("5001");
    script->take();
    settings->close();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(script->take().size(), 1u);
    settings->BWEdit->setText("20");
    settings->close();
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(dm->ActiveOpt.BW, 20);
}

} // namespace

namespace {

// A message raised in a library belongs to the library: it stands over it, not over the task page.
TEST_F(TaskPageTest, ALibrarysMessagesStandOverTheLibrary)
{
    makeTask();
    form->show();
    for (ui::LibraryForm* library :
        { static_cast<ui::LibraryForm*>(program->cntForm()), static_cast<ui::LibraryForm*>(program->boxForm()) }) {
        library->open(); // modal, as the task page opens it, without waiting here
        library->EditButton->click();
        script->take();
        library->ClearButton->click(); // no temporary rows: "Nothing to delete"
        const auto shown = script->take();
        ASSERT_EQ(shown.size(), 1u) << library->objectName().toStdString();
        EXPECT_EQ(shown[0].text, msgText(100));
        EXPECT_EQ(shown[0].owner, library) << library->objectName().toStdString();
        library->close();
    }
}

// Every report's PDF is proposed in the one folder, the work folder, under the report's name: the task report
// and the library reports alike.
TEST_F(TaskPageTest, EveryReportProposesItsPdfInTheWorkFolder)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is set up: the printer dialog proposes the printer";
    makeTask();
    widgets::userSwitches().warnings = false;
    std::vector<QString> proposed;
    const auto cancel = [&](QPrinter& printer) {
        proposed.push_back(printer.outputFileName());
        return false;
    };
    form->printerDialog = cancel;
    program->cntForm()->choosePrinter = cancel;
    program->boxForm()->choosePrinter = cancel;
    form->PrintButton->click();
    program->cntForm()->ClearButton->click();
    program->boxForm()->ClearButton->click();
    const QDir work(taskdb::workFolder());
    EXPECT_EQ(proposed,
        std::vector<QString>(
            { work.filePath("task.pdf"), work.filePath("containers.pdf"), work.filePath("boxes.pdf") }));
}

} // namespace
