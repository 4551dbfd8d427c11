#include "DialogsFixture.h"
#include "ui/Captions.h"
#include "ui/TBoxForm.h"
#include "ui/TOptForm.h"
#include "widgets/DataControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

struct F1Case {
    const char* name;
    const char* control; // object name on the task page, or a special target below
    const char* page; // empty: no help opens
};

const F1Case kTaskPageCases[] = {
    { "BoxGrid", "BoxesGrid", "task-data.html" },
    { "ContainerGrid", "ContsGrid", "task-data.html" },
    { "TurnRule", "DBCheckTurn", "task-data.html" },
    { "SameLength", "CheckLength", "task-data.html" },
    { "VolumeMultiplier", "VolMltEdit", "task-data.html" },
    { "TaskName", "NameEdit", "task-page.html" },
    { "SolveButton", "RunButton", "task-page.html" },
};

class TaskPageF1Test : public DialogsTest, public ::testing::WithParamInterface<F1Case> { };

TEST_P(TaskPageF1Test, OpensThePageOfTheControl)
{
    makeTask();
    auto* control = form->findChild<QWidget*>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(pressF1(control), QString::fromLatin1(GetParam().page));
}

INSTANTIATE_TEST_SUITE_P(Controls, TaskPageF1Test, ::testing::ValuesIn(kTaskPageCases),
    [](const ::testing::TestParamInfo<F1Case>& param) { return std::string(param.param.name); });

TEST_F(DialogsTest, F1InTheOtherWindows)
{
    ui::TOptForm& settings = *program->optForm();
    settings.SettingPages->setCurrentWidget(settings.ExchSheet);
    EXPECT_EQ(pressF1(settings.AddButton), "exchange.html");
    settings.SettingPages->setCurrentWidget(settings.OptSheet);
    EXPECT_EQ(pressF1(settings.DefltButton), "settings.html");
    settings.close();
    // The about box shares the program's own context with the help menu: the contents, which lead to the about page.
    EXPECT_EQ(pressF1(about->OkBut), "contents.html");
    about->close();
    // The chooser has no help context: F1 there opens nothing.
    EXPECT_EQ(pressF1(chooser->DBGrid1), QString());
    chooser->close();
}

// The import's file dialog belongs to the box library window, but F1 there asks for the import's page.
TEST_F(DialogsTest, F1InTheImportFileDialogOpensTheImportPage)
{
    auto* boxes = form->findChild<ui::TBoxForm*>();
    ASSERT_NE(boxes, nullptr);
    QFileDialog* dialog = boxes->ImpOpenDlg;
    dialog->show();
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(pressF1(fileName), "box-import.html");
    dialog->close();
    boxes->show();
    EXPECT_EQ(pressF1(boxes->DBGrid1), "box-library.html");
    boxes->close();
}

TEST_F(DialogsTest, TheHelpMenuItemAndTheHelpCommands)
{
    form->show();
    form->HelpPop->trigger();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->currentPage(), ui::HelpViewer::contentsPage());
    help->HtmlHelpHook(ui::HelpViewer::HelpQuit, 0);
    EXPECT_FALSE(help->isVisible());
    // Any other command opens the default topic; so does a context without a page.
    for (const auto& [command, data] :
        { std::pair { 0, 0 }, { 3, 5 }, { ui::HelpViewer::HelpKey, 0 }, { ui::HelpViewer::HelpContext, 4 } }) {
        EXPECT_TRUE(help->HtmlHelpHook(command, data));
        EXPECT_EQ(help->currentPage(), ui::HelpViewer::contentsPage()) << command << " " << data;
    }
    // The help pages do not change with the language.
    form->ItalianPop->trigger();
    help->showContext(2);
    EXPECT_EQ(help->currentPage(), "task-page.html");
    grab(help, "help-task-page");
    help->close();
}

TEST_F(DialogsTest, EveryHelpContextHasAPageAndEveryLinkResolves)
{
    // The windows' contexts, and those the data rules give their message boxes (10: the axle check of the
    // container library).
    for (int context : { 1, 2, 3, 5, 7, 9, 10, 11, 13, 14, 15 }) {
        const QString page = ui::HelpViewer::pageOf(context);
        ASSERT_FALSE(page.isEmpty()) << context;
        EXPECT_TRUE(QFileInfo::exists(QDir(KELVARO_HELP_DIR).filePath(page))) << page.toStdString();
    }
    EXPECT_EQ(ui::HelpViewer::pageOf(10), ui::HelpViewer::pageOf(9));
    const QDir dir(KELVARO_HELP_DIR);
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
    for (const QString& name : dir.entryList({ "*.html" })) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(dir.exists(target)) << name.toStdString() << " links to " << target.toStdString();
        }
    }
}

// The help goes with the program: closing the task page, by Exit or otherwise, closes it; Esc closes it as it
// closes every other window.
TEST_F(DialogsTest, TheHelpClosesWithThePageAndOnEsc)
{
    form->show();
    EXPECT_EQ(pressF1(form->NameEdit), "task-page.html");
    QTest::keyClick(help->Browser, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    EXPECT_EQ(pressF1(form->NameEdit), "task-page.html");
    script->answer(taskdb::Answer::Ok); // "Exit program?"
    form->ExitButtonClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(help->isVisible());

    restart();
    EXPECT_EQ(pressF1(form->NameEdit), "task-page.html");
    help->activateWindow();
    form->close();
    EXPECT_FALSE(help->isVisible());
}

struct HelpPlacementCase {
    const char* name;
    QRect opener; // invalid: none
    QSize frame;
    QRect expected;
};

void PrintTo(const HelpPlacementCase& c, std::ostream* os) { *os << c.name; }

class HelpPlacement : public ::testing::TestWithParam<HelpPlacementCase> { };

// Beside the window the help was asked from, and whole on the screen (1280x1024 less a panel at the bottom).
TEST_P(HelpPlacement, BesideTheOpenerInsideTheScreen)
{
    const HelpPlacementCase& c = GetParam();
    EXPECT_EQ(ui::HelpViewer::placement(c.opener, c.frame, QRect(0, 0, 1280, 1000)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpPlacement,
    ::testing::Values(
        // The task page as it opens: no room on either side, so at the screen's right edge, at the page's top.
        HelpPlacementCase { "TaskPage", QRect(10, 12, 790, 585), QSize(650, 590), QRect(630, 12, 650, 590) },
        HelpPlacementCase { "RoomOnTheRight", QRect(0, 100, 500, 400), QSize(650, 590), QRect(500, 100, 650, 590) },
        HelpPlacementCase { "RoomOnTheLeft", QRect(700, 100, 500, 400), QSize(650, 590), QRect(50, 100, 650, 590) },
        // A window low on the screen: the help's lower edge stays on it.
        HelpPlacementCase { "LowOpener", QRect(10, 700, 790, 300), QSize(650, 590), QRect(630, 410, 650, 590) },
        HelpPlacementCase {
            "LargerThanTheScreen", QRect(10, 12, 790, 585), QSize(1400, 1200), QRect(0, 0, 1280, 1000) },
        HelpPlacementCase { "NoOpener", QRect(), QSize(650, 590), QRect(315, 205, 650, 590) }),
    [](const ::testing::TestParamInfo<HelpPlacementCase>& p) { return std::string(p.param.name); });

// Every button, column or field the help pages name is one the windows show in English, under that name.
TEST_F(DialogsTest, TheHelpPagesNameWhatTheWindowsShow)
{
    form->show(); // the language applied to every window
    QStringList shown;
    const auto keep = [&shown](QString text) {
        text.remove(QLatin1Char('&'));
        if (!text.trimmed().isEmpty())
            shown << text.simplified();
    };
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isWindow())
            keep(w->windowTitle());
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            keep(b->text());
        if (auto* l = qobject_cast<QLabel*>(w))
            keep(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            keep(g->title());
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                keep(t->tabText(i));
        if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                keep(h->model()->headerData(i, h->orientation()).toString());
        for (QAction* a : w->actions())
            keep(a->text());
    }
    // Captions that follow a state (Solve or Clear, Edit or Fix, First or Prev) are shown from the table.
    for (int i = 0; i < lang::CapCount; ++i)
        keep(lang::CapText(i));

    const QDir dir(KELVARO_HELP_DIR);
    const QRegularExpression named(QStringLiteral("class=\"ui\">([^<]+)<"));
    int words = 0;
    for (const QString& name : dir.entryList({ "*.html" })) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = named.globalMatch(html); it.hasNext();) {
            const QString cell
                = it.next().captured(1).replace(QStringLiteral("&gt;"), QStringLiteral(">")).simplified();
            for (const QString& word : cell.split(QStringLiteral(", "))) {
                ++words;
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.contains(word); }))
                    << name.toStdString() << ": " << word.toStdString();
            }
        }
    }
    EXPECT_GT(words, 100);
}

// Where the program looks for its pages, from the folder of its executable: the build tree keeps them beside
// it, an installation (bin/kelvaro) in share/kelvaro/help.
struct PageFolderCase {
    const char* name;
    bool beside; // bin/help holds the pages
    bool besideFolder; // bin/help exists, pages or not
    bool installed; // share/kelvaro/help holds the pages
    const char* expected;
};

class HelpPageFolder : public ::testing::TestWithParam<PageFolderCase> { };

TEST_P(HelpPageFolder, IsTheFirstThatHoldsThePages)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    const auto contents = [&](const QString& folder) {
        ASSERT_TRUE(root.mkpath(folder));
        QFile page(root.filePath(folder + "/" + ui::HelpViewer::contentsPage()));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    };
    ASSERT_TRUE(root.mkpath("bin"));
    if (GetParam().beside || GetParam().besideFolder) {
        ASSERT_TRUE(root.mkpath("bin/help"));
    }
    if (GetParam().beside)
        contents("bin/help");
    if (GetParam().installed)
        contents("share/kelvaro/help");
    EXPECT_EQ(ui::HelpViewer::pageFolderFor(root.filePath("bin")), root.filePath(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Layouts, HelpPageFolder,
    ::testing::Values(PageFolderCase { "BuildTree", true, true, false, "bin/help" },
        PageFolderCase { "Installed", false, false, true, "share/kelvaro/help" },
        PageFolderCase { "BesideComesFirst", true, true, true, "bin/help" },
        PageFolderCase { "EmptyFolderBesideIsPassedOver", false, true, true, "share/kelvaro/help" },
        PageFolderCase { "NoneInTheBuildTree", false, true, false, "bin/help" },
        PageFolderCase { "NoneInAnInstallation", false, false, false, "share/kelvaro/help" }),
    [](const ::testing::TestParamInfo<PageFolderCase>& param) { return std::string(param.param.name); });

TEST_F(DialogsTest, AMissingPageIsSaidInTheViewer)
{
    help->setPageFolder(m_temp.filePath("nowhere"));
    help->showContext(2);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Browser->toPlainText().contains("task-page.html"));
    help->close();
}

// The help page that puts the English captions beside the French, Italian and Spanish ones names only words
// the windows show in that language.
TEST(HelpPages, TheCaptionsPageNamesTheWindowsWords)
{
    QFile file(QDir(KELVARO_HELP_DIR).filePath("captions.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    const struct {
        const char* code;
        int language;
    } languages[] = { { "fr", lang::French }, { "it", lang::Italian }, { "es", lang::Spanish } };
    int cells = 0;
    for (const auto& l : languages) {
        QStringList shown;
        for (const ui::Caption& c : ui::captionTable(l.language))
            shown << QString::fromUtf8(c.text).remove(QLatin1Char('&'));
        lang::SetLanguage(false, l.language);
        for (int i = 0; i < lang::CapCount; ++i)
            shown << lang::CapText(i).remove(QLatin1Char('&'));
        lang::SetLanguage(false, lang::English);
        const QRegularExpression cell(QStringLiteral("<td class=\"ui\" lang=\"%1\">([^<]+)</td>").arg(l.code));
        for (auto it = cell.globalMatch(html); it.hasNext(); ++cells) {
            const QString word = it.next().captured(1);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.contains(word); }))
                << l.code << ": " << word.toStdString();
        }
    }
    EXPECT_GT(cells, 60);
}

} // namespace
