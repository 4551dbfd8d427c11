#include "ui/TOptForm.h"
#include "RulesFixture.h"
#include "lang/Texts.h"
#include "taskdb/OptSettings.h"
#include "widgets/DataControls.h"
#include "widgets/EnterKey.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace taskdb;

namespace {

class OptFormTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        lang::SetLanguage(true, lang::English);
        // As the program runs its windows: Enter presses the button with the focus.
        widgets::EnterKeyFilter::install();
        form = std::make_unique<ui::TOptForm>(*dm, *events, ui);
    }
    void TearDown() override
    {
        form.reset();
        RulesTest::TearDown();
    }

    // The window shown and active, so that fields take the focus and keys.
    bool showActive()
    {
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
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

// Enter in a field is the field's own: it never presses Defaults, Close or any other button. Only a button
// that has the focus is pressed by it.
TEST_F(OptFormTest, EnterInAFieldPressesNoButton)
{
    dm->TaskOptSet = false;
    dm->ActiveOpt.Intens = 7;
    dm->ActiveOpt.Time = 100;
    dm->ActiveOpt.Over = 0;
    dm->ActiveOpt.BB = 3;
    dm->ActiveOpt.LastOff = false;
    form->ShowOptSettings();
    const OptimizerSettings before = dm->ActiveOpt;
    int clicks = 0;
    for (QPushButton* button : form->findChildren<QPushButton*>())
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    ASSERT_TRUE(showActive());

    const std::vector<QWidget*> fields { form->PowerUpDn, form->TimeUpDn, form->RandUpDn, form->QwUpDn, form->QcUpDn,
        form->QrUpDn, form->LastCheck, form->BBEdit, form->BWEdit, form->OverUpDn, form->QgUpDn, form->KeepRadio,
        form->TaskRadio };
    for (QWidget* field : fields) {
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            const std::string name = field->objectName().toStdString();
            field->setFocus();
            ASSERT_TRUE(field->hasFocus()) << name;
            QTest::keyClick(field, key);
            EXPECT_EQ(clicks, 0) << name;
            EXPECT_EQ(dm->ActiveOpt, before) << name;
            EXPECT_TRUE(form->isVisible()) << name;
        }
    }
    EXPECT_TRUE(ui.shown.empty());

    form->DefltButton->setFocus();
    QTest::keyClick(form->DefltButton, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dm->ActiveOpt, OptimizerSettings {});
}

// A whole number typed into an up-down (all but Intensity) is taken on Enter or on leaving the field when it
// lies in the row's range, as a click on the up-down would take it; anything else is refused with the range,
// the text and the focus staying in the field until it is mended or Esc puts the value back.
TEST_F(OptFormTest, UpDownsTakeATypedNumberWithinTheirRange)
{
    struct Case {
        const char* box;
        OptRow row;
        const char* typed;
        Qt::Key key;
        int taken; // the value the up-down shows after it; -1 for a refusal
        const char* refusal;
    };
    const Case cases[] = {
        { "TimeUpDn", OptRow::Time, "120", Qt::Key_Return, 120, "" },
        { "RandUpDn", OptRow::Rand, "0042", Qt::Key_Tab, 42, "" },
        { "QwUpDn", OptRow::Qw, "95", Qt::Key_Enter, 95, "" },
        { "QgUpDn", OptRow::Qg, "35", Qt::Key_Return, 30, "" },
        { "OverUpDn", OptRow::Over, "0", Qt::Key_Tab, 0, "" },
        { "TimeUpDn", OptRow::Time, "4", Qt::Key_Return, -1,
            "'Time Limit (sec)' must be a whole number from 5 to 5555" },
        { "TimeUpDn", OptRow::Time, "5560", Qt::Key_Tab, -1,
            "'Time Limit (sec)' must be a whole number from 5 to 5555" },
        { "QrUpDn", OptRow::Qr, "-5", Qt::Key_Tab, -1, "'Left Items Factor' must be a whole number from 0 to 100" },
        { "QcUpDn", OptRow::Qc, "abc", Qt::Key_Return, -1, "'Net Cost Factor' must be a whole number from 0 to 100" },
        { "QwUpDn", OptRow::Qw, "12a", Qt::Key_Tab, -1, "'Weight Factor,%' must be a whole number from 0 to 95" },
        { "RandUpDn", OptRow::Rand, "", Qt::Key_Return, -1, "'Random Line No' must be a whole number from 1 to 555" },
    };
    newTask("T");
    dm->TaskOptSet = false;
    ASSERT_TRUE(showActive());
    for (const Case& c : cases) {
        dm->ActiveOpt = OptimizerSettings {};
        form->ShowOptSettings();
        clearMessages();
        auto* box = form->findChild<QSpinBox*>(c.box);
        const std::string name = std::string(c.box) + " '" + c.typed + "'";
        ASSERT_TRUE(white(box)) << name;
        box->setFocus();
        ASSERT_TRUE(box->hasFocus()) << name;
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.typed) << name; // every key reaches the edit
        QTest::keyClick(box, c.key);

        OptimizerSettings expected {};
        if (c.taken >= 0) {
            EXPECT_TRUE(ui.shown.empty()) << name;
            EXPECT_EQ(box->value(), c.taken) << name;
            EXPECT_EQ(box->text(), QString::number(c.taken)) << name;
            EXPECT_EQ(activeControlValue(dm->ActiveOpt, c.row), c.taken) << name;
            // Everything else as it was, and the row is tinted as after a click: the task keeps the defaults.
            ASSERT_TRUE(setActiveSetting(expected, c.row, c.taken, ui));
            EXPECT_EQ(dm->ActiveOpt, expected) << name;
            EXPECT_TRUE(tinted(box)) << name;
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1u) << name;
        EXPECT_EQ(ui.shown[0].compose(lang::MsgText), QString::fromUtf8(c.refusal)) << name;
        EXPECT_EQ(dm->ActiveOpt, expected) << name;
        EXPECT_TRUE(box->hasFocus()) << name;
        EXPECT_EQ(box->text(), c.typed) << name;
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->value(), activeControlValue(expected, c.row)) << name;
        EXPECT_EQ(box->text(), QString::number(box->value())) << name;
        EXPECT_EQ(ui.shown.size(), 1u) << name;
    }

    // Intensity keeps its read-only edit: only the arrows move it.
    form->PowerUpDn->setFocus();
    QTest::keyClicks(form->PowerUpDn, "12");
    EXPECT_EQ(dm->ActiveOpt.Intens, 5);
    QTest::keyClick(form->PowerUpDn, Qt::Key_Up);
    EXPECT_EQ(dm->ActiveOpt.Intens, 6);
}

// Records each message as the scripted answers do, and also stands a real box over the window until it has taken
// the focus, as the program's message boxes do.
class ModalBoxUi : public ScriptedUi {
public:
    void tell(const taskdb::Message& message) override
    {
        ScriptedUi::tell(message);
        QMessageBox box(QApplication::activeWindow());
        box.setText(QStringLiteral("Refused"));
        QTimer poll;
        int polls = 0;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            // The second limit only ends a wait that would otherwise hang.
            if (QApplication::activeWindow() == &box || ++polls > 2000)
                box.accept();
        });
        poll.start(5);
        box.exec();
        EXPECT_LE(polls, 2000) << "the message box never became the active window";
    }
};

// A refused typed number stays in the up-down under its message for the user to mend, with the focus, and
// keeps the window open when it is closed, as a refused gap does.
TEST_F(OptFormTest, ARefusedTypedNumberStaysUnderItsMessageAndKeepsTheWindowOpen)
{
    ModalBoxUi boxes;
    ui::TOptForm window(*dm, *events, boxes);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSpinBox* time = window.TimeUpDn;
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, "x5");
    QTest::keyClick(time, Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(time->text(), "x5");
    EXPECT_EQ(dm->ActiveOpt.Time, 555);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.focusWidget(), time);

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(time->text(), "x5");
    EXPECT_EQ(dm->ActiveOpt.Time, 555);

    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    time->selectAll();
    QTest::keyClicks(time, "60");
    EXPECT_TRUE(window.close());
    EXPECT_EQ(dm->ActiveOpt.Time, 60);
}

// Enter takes a valid gap and moves on, item gap to wall gap to Close; a refused gap, by Enter or on leaving
// the field, keeps its text and the focus under its message and keeps the window open until Esc puts the last
// valid gap back.
TEST_F(OptFormTest, GapEditsMoveOnWithEnterAndHoldARefusedGap)
{
    struct Case {
        QLineEdit* edit;
        QWidget* next;
        std::int16_t OptimizerSettings::*gap;
    };
    const Case cases[] = { { form->BBEdit, form->BWEdit, &OptimizerSettings::BB },
        { form->BWEdit, form->CloseButton, &OptimizerSettings::BW } };
    for (const Case& c : cases) {
        const std::string name = c.edit->objectName().toStdString();
        ASSERT_TRUE(showActive()) << name;
        clearMessages();
        c.edit->setFocus();
        c.edit->selectAll();
        QTest::keyClicks(c.edit, "9");
        QTest::keyClick(c.edit, Qt::Key_Return);
        EXPECT_EQ(dm->ActiveOpt.*c.gap, 9) << name;
        EXPECT_TRUE(c.next->hasFocus()) << name;

        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Tab }) {
            c.edit->setFocus();
            c.edit->selectAll();
            QTest::keyClicks(c.edit, "x1");
            QTest::keyClick(c.edit, key);
            EXPECT_TRUE(c.edit->hasFocus()) << name << " " << key;
            EXPECT_EQ(c.edit->text(), "x1") << name << " " << key;
        }
        ASSERT_EQ(ui.shown.size(), 2u) << name;
        EXPECT_EQ(ui.shown.back().indexes(), std::vector<int> { 18 }) << name;
        EXPECT_FALSE(form->close()) << name;
        EXPECT_TRUE(form->isVisible()) << name;
        EXPECT_EQ(ui.shown.size(), 3u) << name;

        QTest::keyClick(c.edit, Qt::Key_Escape);
        EXPECT_EQ(c.edit->text(), "9") << name;
        EXPECT_TRUE(form->close()) << name;
        EXPECT_EQ(ui.shown.size(), 3u) << name;
        EXPECT_EQ(dm->ActiveOpt.*c.gap, 9) << name;
    }
}

// A text typed into a field is taken when the user goes to another window, from a gap edit as from an up-down.
TEST_F(OptFormTest, GoingToAnotherWindowTakesTheTypedText)
{
    struct Case {
        QWidget* field;
        const char* typed;
        std::int16_t OptimizerSettings::*value;
        int taken;
    };
    const Case cases[] = { { form->BWEdit, "12", &OptimizerSettings::BW, 12 },
        { form->TimeUpDn, "120", &OptimizerSettings::Time, 120 } };
    QWidget other;
    for (const Case& c : cases) {
        const std::string name = c.field->objectName().toStdString();
        ASSERT_TRUE(showActive()) << name;
        c.field->setFocus();
        ASSERT_TRUE(c.field->hasFocus()) << name;
        QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.field, c.typed);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other)) << name;
        EXPECT_EQ(dm->ActiveOpt.*c.value, c.taken) << name;
        EXPECT_TRUE(ui.shown.empty()) << name;
        other.hide();
    }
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
