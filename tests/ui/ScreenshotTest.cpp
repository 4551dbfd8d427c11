#include "TaskPageFixture.h"

#include <QApplication>
#include <QPixmap>

namespace {

// Pictures of the task page with a solved task in every language, for looking at by eye:
// KELVARO_SCREENSHOT_DIR=/tmp/shots build/tests/ui/kelvaro_ui_tests --gtest_filter='*Screenshot*'
TEST_F(TaskPageTest, ScreenshotsInEveryLanguage)
{
    const QString folder = qEnvironmentVariable("KELVARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KELVARO_SCREENSHOT_DIR is not set";
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(folder + "/task-page-empty.png"));
    makeTask();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(folder + "/task-page-unsolved.png"));
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        lang::SetLanguage(true, language);
        QApplication::processEvents();
        EXPECT_TRUE(form->grab().save(QStringLiteral("%1/task-page-%2.png").arg(folder).arg(language)));
    }
}

} // namespace
