#include "TaskPageFixture.h"
#include "ui/TOptForm.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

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
