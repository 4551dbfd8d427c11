/*
 * Checks that no accelerator letter is claimed twice within one window. Each WindowMode's show
 * function uses the fixture's helpers to bring a window into a mode and returns it. The test then
 * walks the window's visible controls and each of its menus, collecting the mnemonic each caption
 * claims, and reports every letter with more than one claimant unless it is listed as a given
 * clash. The check repeats for four languages, hiding the window between rounds, and TearDown
 * hides every top-level window before the base fixture ends.
 */
#include "DialogsFixture.h"

#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TDistrForm.h"
#include "ui/TOptForm.h"
#include "ui/TSolutForm.h"
#include "ui/TTuneForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <map>

namespace {

// No two visible controls of a window, and no two items of one menu, share an accelerator letter: Alt and the
// letter would only move the focus between them instead of pressing one. Every window is checked in every
// language and in every mode that changes its captions.
class AcceleratorTest;

// The name is both the test's name and the key that given() matches against kGivenClashes.
struct WindowMode {
    const char* name;
    // Brings the window into the mode and returns it.
    std::function<QWidget*(AcceleratorTest&)> show;
};

// The using-declarations make the protected members of DialogsTest public, so the mode lambdas,
// which get only a reference to the fixture, can reach them.
class AcceleratorTest : public DialogsTest, public ::testing::WithParamInterface<WindowMode> {
public:
    using DialogsTest::about;
    using DialogsTest::ackno;
    using DialogsTest::chooser;
    using DialogsTest::form;
    using DialogsTest::help;
    using DialogsTest::program;

    // Hides whatever the modes showed before the base TearDown runs, so no window stays visible
    // into the next test.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        DialogsTest::TearDown();
    }

    // Two containers, so that the picture starts with all containers and reaches its chart.
    void solveATask()
    {
        // The modes that need a solved task run once per language, but the task is made and solved
        // only on the first call.
        if (solved())
            return;
        makeTwoContainerTask();
        form->RunButtonClick();
        // A failing ASSERT here returns only from this helper, and the calling mode still goes on
        // to show its window.
        ASSERT_TRUE(solved());
    }

    static QWidget* shown(QWidget* window)
    {
        window->show();
        return window;
    }

    QWidget* library(ui::LibraryForm* window, bool edit)
    {
        window->show();
        // EditButton is clicked only when the mode differs, so calling this with the mode already
        // set leaves the window unchanged.
        if (window->editMode() != edit)
            window->EditButton->click();
        return window;
    }

    QWidget* picture(bool chart)
    {
        solveATask();
        ui::TDistrForm* distr = program->distrForm();
        // When the current task's id differs from dm->PlanTaskID, UpdatePositTT must succeed
        // before the picture is shown.
        if (dm->tasks.asInt("TaskID") != dm->PlanTaskID) {
            EXPECT_TRUE(form->UpdatePositTT());
        }
        distr->show();
        if (chart) {
            // One click on DiagButton reaches the chart; after it the button's caption must equal
            // CapText(17).
            distr->DiagButton->click();
            EXPECT_EQ(distr->DiagButton->text(), lang::CapText(17)) << "in the chart";
        }
        return distr;
    }

    QWidget* settings(int page)
    {
        ui::TOptForm* opt = program->optForm();
        opt->show();
        // Page 0 is the optimizer page and page 1 the exchange page, as the modes name them.
        opt->SettingPages->setCurrentIndex(page);
        return opt;
    }
};

// The accelerator letters in use, each with the controls that claim it.
using Claims = std::map<QString, QStringList>;

void claim(Claims& claims, const QString& text, const QString& who)
{
    // QKeySequence::mnemonic yields Alt plus the letter after an ampersand, for example "Clos&e"
    // gives "Alt+E", and an empty sequence for a caption without one, which then claims nothing.
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty())
        claims[key.toString()] << QStringLiteral("%1 \"%2\"").arg(who, text);
}

// Clashes of given English captions, kept as they stand: on the exchange page "&Empty Export DB" (and its
// Import and active-database forms) shares Alt+E with the window's "Clos&e".
struct GivenClash {
    int language;
    const char* mode;
    const char* key;
};
// A clash is excused only when its language, mode name and key all match an entry here.
const GivenClash kGivenClashes[] = { { lang::English, "SettingsExchangePage", "Alt+E" } };

bool given(int language, const char* mode, const QString& key)
{
    for (const GivenClash& g : kGivenClashes) {
        // The key is compared with the string form that claim() stores, such as "Alt+E".
        if (g.language == language && QLatin1String(g.mode) == QLatin1String(mode) && key == QLatin1String(g.key))
            return true;
    }
    return false;
}

// The letters claimed more than once, each with its claimants.
Claims clashesOf(const Claims& claims)
{
    Claims out;
    for (const auto& [key, owners] : claims) {
        // Letters with a single claimant are dropped; a letter with two or more keeps all of its
        // claimants.
        if (owners.size() > 1)
            out[key] << owners;
    }
    return out;
}

// The clashes among the window's visible controls, then within each of its menus.
Claims clashesIn(QWidget* window)
{
    Claims claims;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren searches recursively, so controls inside group boxes and tab pages are
        // reached. Controls that belong to another window are skipped, and so are controls hidden
        // in the current state, such as inactive tab pages.
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        const QString who
            = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            claim(claims, button->text(), who);
        } else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
            claim(claims, label->text(), who);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            claim(claims, group->title(), who);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // Each tab claims its letter separately and is tagged with its index, so two tabs of
            // one bar can clash with each other.
            for (int i = 0; i < tabs->count(); ++i)
                claim(claims, tabs->tabText(i), who + QStringLiteral(" tab %1").arg(i));
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            // Menu-bar entries compete with the window's controls, because Alt and a letter
            // reaches both. Hidden entries claim nothing.
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    claim(claims, a->text(), who + QStringLiteral(" ") + a->objectName());
        }
    }
    Claims out = clashesOf(claims);
    // Menu items are compared only with items of the same menu, since their letters act only while
    // that menu is open. Separators and hidden items are skipped, and the clashes are merged into
    // the window's own under the same key.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        Claims items;
        for (QAction* a : menu->actions()) {
            if (a->isVisible() && !a->isSeparator())
                claim(items, a->text(), menu->objectName() + QStringLiteral(" ") + a->objectName());
        }
        for (const auto& [key, owners] : clashesOf(items))
            out[key] << owners;
    }
    return out;
}

TEST_P(AcceleratorTest, NoTwoControlsShareALetter)
{
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        // Each round switches the language and then calls the mode's show function again, so the
        // mode is set up anew in that language.
        lang::SetLanguage(true, language);
        QWidget* window = GetParam().show(*this);
        ASSERT_NE(window, nullptr);
        for (const auto& [key, owners] : clashesIn(window)) {
            // Each clash that is not excused is reported as a separate failure with its language,
            // key and claimants.
            if (!given(language, GetParam().name, key))
                ADD_FAILURE() << "language " << language << ", " << key.toStdString() << ": "
                              << owners.join(QStringLiteral(", ")).toStdString();
        }
        // The window is hidden so that the next language's round shows it again from a hidden
        // state.
        window->hide();
    }
}

// Each mode becomes its own test, named by its name field.
INSTANTIATE_TEST_SUITE_P(Windows, AcceleratorTest,
    ::testing::Values(WindowMode { "TaskPage", [](AcceleratorTest& test) { return test.shown(test.form); } },
        // Solved, the Solve button reads Clear.
        WindowMode { "TaskPageSolved",
            [](AcceleratorTest& test) {
                test.solveATask();
                return test.shown(test.form);
            } },
        WindowMode { "ContainerLibraryQuantities",
            [](AcceleratorTest& test) { return test.library(test.program->cntForm(), false); } },
        WindowMode {
            "ContainerLibraryEdit", [](AcceleratorTest& test) { return test.library(test.program->cntForm(), true); } },
        WindowMode { "BoxLibraryQuantities",
            [](AcceleratorTest& test) { return test.library(test.program->boxForm(), false); } },
        WindowMode {
            "BoxLibraryEdit", [](AcceleratorTest& test) { return test.library(test.program->boxForm(), true); } },
        WindowMode { "SettingsOptimizerPage", [](AcceleratorTest& test) { return test.settings(0); } },
        WindowMode { "SettingsExchangePage", [](AcceleratorTest& test) { return test.settings(1); } },
        WindowMode { "SolutionPage",
            [](AcceleratorTest& test) {
                test.solveATask();
                return test.shown(test.program->solutForm());
            } },
        WindowMode { "Picture", [](AcceleratorTest& test) { return test.picture(false); } },
        WindowMode { "PictureChart", [](AcceleratorTest& test) { return test.picture(true); } },
        WindowMode { "ViewOptions", [](AcceleratorTest& test) { return test.shown(test.program->tuneForm()); } },
        WindowMode { "TaskChooser", [](AcceleratorTest& test) { return test.shown(test.chooser); } },
        WindowMode { "AboutBox", [](AcceleratorTest& test) { return test.shown(test.about); } },
        WindowMode { "Acknowledgements", [](AcceleratorTest& test) { return test.shown(test.ackno); } },
        WindowMode { "ProgressWindow", [](AcceleratorTest& test) { return test.shown(&test.program->waitForm()); } },
        WindowMode { "HelpViewer", [](AcceleratorTest& test) { return test.shown(test.help); } }),
    [](const ::testing::TestParamInfo<WindowMode>& param) { return std::string(param.param.name); });

} // namespace
