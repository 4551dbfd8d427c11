#include "TaskPageFixture.h"

#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TDistrForm.h"
#include "ui/TOptForm.h"
#include "ui/TSolutForm.h"
#include "ui/TTuneForm.h"
#include "widgets/DataControls.h"

namespace {

// The window tests' fixture as the next test meets it, set up and torn down by hand.
class NextWindowTest : public TaskPageTest {
public:
    void TestBody() override { }
    using TaskPageTest::program;
    using TaskPageTest::SetUp;
    using TaskPageTest::TearDown;
};

// Whatever language a test leaves applied, the next one builds its windows in English, as a fresh start does, and
// leaves English behind in its turn.
TEST(WindowFixture, EveryTestStartsInEnglishWhateverTheTestBeforeLeftApplied)
{
    for (int language : { lang::French, lang::Italian, lang::Spanish }) {
        SCOPED_TRACE(language);
        lang::SetLanguage(true, language);
        {
            NextWindowTest next;
            next.SetUp();
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            EXPECT_EQ(lang::Language(), lang::English);
            ui::Program& p = *next.program;
            const std::pair<QWidget*, QString> titles[] = { { p.solutForm(), "Kelvaro  -  Solution page" },
                { p.distrForm(), "Kelvaro  -  Box Set Disposition" }, { p.cntForm(), "Container Library" },
                { p.boxForm(), "Box Library" }, { p.optForm(), "Settings" }, { p.tuneForm(), "View Options" } };
            for (const auto& [window, title] : titles)
                EXPECT_EQ(window->windowTitle(), title) << window->objectName().toStdString();
            EXPECT_EQ(p.solutForm()->SolutGrid->columns()[0].title.toStdString(), "Container Type");
            next.TearDown();
        }
        EXPECT_EQ(lang::Language(), lang::English);
        // Whatever this test found, it leaves English behind for the next.
        lang::SetLanguage(true, lang::English);
    }
}

} // namespace
