#include "ui/TOptForm.h"
#include "RulesFixture.h"
#include "lang/Texts.h"
#include "taskdb/OptSettings.h"
#include "widgets/DataControls.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace taskdb;

namespace {

class OptFormTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        lang::SetLanguage(true, lang::English);
        form = std::make_unique<ui::TOptForm>(*dm, *events, ui);
    }
    void TearDown() override
    {
        form.reset();
        RulesTest::TearDown();
    }

    static bool tinted(const QWidget* w) { return w->styleSheet().contains("ffeeee", Qt::CaseInsensitive); }
    static bool white(const QWidget* w) { return w->styleSheet().contains("ffffff", Qt::CaseInsensitive); }

    // Saves a picture of the window when KELVARO_GRAB_DIR names a folder, for a look by eye.
    void grab(const QString& name)
    {
        const QString dir = qEnvironmentVariable("KELVARO_GRAB_DIR");
        if (dir.isEmpty())
            return;
        form->show();
        form->adjustSize();
        form->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    std::unique_ptr<ui::TOptForm> form;
};

TEST_F(OptFormTest, ShowsTheActiveSettingsBesideTheTasksAndTintsTheRowsThatDiffer)
{
    newTask("T");
    ASSERT_TRUE(dm->tasks.edit());
    dm->tasks.setValue("Qw", 340);
    dm->tasks.setValue("Time", 60);
    ASSERT_TRUE(dm->tasks.post());
    dm->TaskOptSet = false;
    dm->ActiveOpt = OptimizerSettings {};
    dm->ActiveOpt.Qw = 40;
    dm->ActiveOpt.Qg = 3;
    dm->ActiveOpt.Time = 100;
    form->ShowOptSettings();

    EXPECT_EQ(form->TimeUpDn->value(), 100);
    EXPECT_EQ(form->QgUpDn->value(), 30);
    EXPECT_EQ(form->TimeDBEd->text(), "60");
    EXPECT_EQ(form->QwEditDB->text(), "       40");
    EXPECT_EQ(form->QgEditDB->text(), "       30");
    EXPECT_TRUE(tinted(form->TimeUpDn) && tinted(form->TimeDBEd));
    EXPECT_TRUE(white(form->QwUpDn) && white(form->QwEditDB));
    EXPECT_TRUE(white(form->QgUpDn) && white(form->QgEditDB));
    EXPECT_TRUE(white(form->PowerUpDn));
    EXPECT_TRUE(form->KeepRadio->isChecked());
    grab("optform-settings");

    // The arrows change the active value and the colours follow.
    form->TimeUpDn->stepDown();
    EXPECT_EQ(dm->ActiveOpt.Time, 95);
    form->TimeUpDn->setValue(60);
    EXPECT_EQ(dm->ActiveOpt.Time, 60);
    EXPECT_TRUE(white(form->TimeUpDn));
    // They stop at the ends.
    form->PowerUpDn->setValue(20);
    form->PowerUpDn->stepUp();
    EXPECT_EQ(dm->ActiveOpt.Intens, 20);
}

TEST_F(OptFormTest, GapEditsTakeValidGapsOnlyAndEscRestores)
{
    QLineEdit* edit = form->BBEdit;
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(edit, &in);
    edit->setText("007");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(dm->ActiveOpt.BB, 7);
    EXPECT_TRUE(ui.shown.empty());

    for (const char* bad : { "5001", "-1", "abc" }) {
        edit->setText(bad);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    EXPECT_EQ(dm->ActiveOpt.BB, 7);
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown.back().indexes(), std::vector<int> { 18 });

    edit->setText("7");
    QApplication::sendEvent(edit, &in);
    edit->setText("12");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(dm->ActiveOpt.BB, 7);
}

TEST_F(OptFormTest, DefaultsKeepTheModeAndTaskRadioLoadsTheTask)
{
    newTask("T");
    ASSERT_TRUE(dm->tasks.edit());
    dm->tasks.setValue("Power", 12);
    ASSERT_TRUE(dm->tasks.post());
    dm->TaskOptSet = false;
    dm->ActiveOpt.Rand = 9;
    form->ShowOptSettings();
    form->DefltButton->click();
    EXPECT_EQ(dm->ActiveOpt, OptimizerSettings {});
    EXPECT_TRUE(form->KeepRadio->isChecked());
    EXPECT_EQ(form->RandUpDn->value(), 1);

    form->TaskRadio->click();
    EXPECT_TRUE(dm->TaskOptSet);
    EXPECT_EQ(dm->ActiveOpt.Intens, 12);
    EXPECT_EQ(form->PowerUpDn->value(), 12);
    form->KeepRadio->click();
    EXPECT_FALSE(dm->TaskOptSet);
    EXPECT_EQ(dm->ActiveOpt.Intens, 12);
}

TEST_F(OptFormTest, ExchangePageSwitchesDatabasesAndTheTaskColumnFollows)
{
    newTask("Home");
    ASSERT_TRUE(dm->tasks.edit());
    dm->tasks.setValue("Power", 11);
    ASSERT_TRUE(dm->tasks.post());
    std::vector<int> switched;
    QObject::connect(form.get(), &ui::TOptForm::databaseSwitched, [&](int db) { switched.push_back(db); });
    form->SettingPages->setCurrentWidget(form->ExchSheet);
    form->ExchControls();
    EXPECT_TRUE(form->AddButton->isEnabled());
    EXPECT_FALSE(form->HomeButton->isEnabled());
    EXPECT_FALSE(form->ClearButton->isEnabled());
    EXPECT_EQ(form->PowerDBEd->text(), "11");
    grab("optform-exchange-home");

    form->ExpButton->click();
    EXPECT_EQ(dm->CurrDB, 1);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->PowerDBEd->text(), "");
    EXPECT_FALSE(form->AddButton->isEnabled());
    EXPECT_FALSE(form->ExpButton->isEnabled());
    EXPECT_TRUE(form->ClearButton->isEnabled());
    EXPECT_EQ(form->ClearButton->text(), lang::CapText(32));
    grab("optform-exchange-export");

    form->ImpButton->click();
    EXPECT_EQ(dm->CurrDB, 2);
    EXPECT_EQ(form->ClearButton->text(), lang::CapText(33));
    form->HomeButton->click();
    EXPECT_EQ(dm->CurrDB, 0);
    EXPECT_EQ(form->PowerDBEd->text(), "11");
    EXPECT_EQ(switched, (std::vector<int> { 1, 2, 0 }));
}

TEST_F(OptFormTest, AddButtonCopiesTheTaskToExport)
{
    addContainer("C", 100, 100, 100);
    newTask("Home");
    ui.warnings = false;
    form->ExchControls();
    form->AddButton->click();
    EXPECT_TRUE(form->isEnabled());
    form->ExpButton->click();
    EXPECT_EQ(dm->tasks.recordCount(), 1);
    EXPECT_EQ(dm->tasks.asString("Name"), "Home");
    EXPECT_EQ(dm->conts.recordCount(), 1);
}

TEST_F(OptFormTest, RecaptionsInEveryLanguage)
{
    for (int language : { lang::French, lang::Italian, lang::Spanish, lang::English }) {
        lang::SetLanguage(true, language);
        const QString title = form->windowTitle();
        EXPECT_FALSE(title.isEmpty());
        EXPECT_FALSE(form->AddButton->text().isEmpty());
        if (language == lang::French) {
            EXPECT_EQ(title, QStringLiteral("Réglages"));
            grab("optform-french");
        }
        if (language == lang::Spanish) {
            EXPECT_EQ(title, QStringLiteral("Configuración"));
        }
    }
    EXPECT_EQ(form->windowTitle(), "Settings");
    EXPECT_EQ(form->DefltButton->text(), "&Defaults");
}

} // namespace
