// A user's day with kelvaro, played on the real program: users-day.sh loads this library into the kelvaro
// executable with LD_PRELOAD, and it drives the program's own windows with mouse and key events once the
// application object exists. KELVARO_DAY names the part of the day: "day" (from the first start to the
// exit), "again" (the start after it, checking that everything is as it was left), "tour" (every window
// pictured) or "close-in-run" (the task page closed during a run); installed.sh plays "installed" on the program
// installed to a temporary prefix. Every step waits for the state it needs; one that does not come about within
// two minutes (a hang limit, never a measure of speed) ends the program with exit code 3 and says which step it was.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

struct Step {
    QString name;
    std::function<bool()> ready; // what must be true before the step acts
    std::function<void()> act;
};

std::vector<Step>& steps()
{
    static std::vector<Step> s;
    return s;
}

QString g_shots;
QStringList g_messages; // every message box the program showed, as answered
bool g_pictured = false; // the tour has pictured every window

void say(const QString& text) { std::fprintf(stderr, "day: %s\n", qPrintable(text)); }

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "day: FAILED: %s\n", qPrintable(why));
    std::fflush(stderr);
    ::_exit(3);
}

QWidget* window(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    }
    return nullptr;
}

QWidget* need(const char* name)
{
    QWidget* w = window(name);
    if (!w)
        fail(QStringLiteral("the window %1 is not up").arg(QLatin1String(name)));
    return w;
}

template <class T = QWidget> T* part(const char* windowName, const char* name)
{
    T* p = need(windowName)->findChild<T*>(QLatin1String(name));
    if (!p)
        fail(QStringLiteral("%1 has no %2").arg(QLatin1String(windowName), QLatin1String(name)));
    return p;
}

void shot(const QString& name)
{
    if (g_shots.isEmpty())
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->objectName().isEmpty())
            w->grab().save(QDir(g_shots).filePath(name + QLatin1Char('-') + w->objectName() + QStringLiteral(".png")));
    }
}

void click(QWidget* w)
{
    if (!w->isEnabled())
        fail(QStringLiteral("%1 is disabled").arg(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void click(const char* windowName, const char* name) { click(part(windowName, name)); }

// Types a value into a cell of a grid as a user does: select the cell (unless the cursor stands on it already;
// a click there would open the editor only after the double-click time), F2, the text, then Enter (or Tab,
// which stays in the row).
void typeCell(QTableView* grid, int row, int column, const QString& text, Qt::Key end = Qt::Key_Return)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->setFocus();
    grid->scrollTo(index);
    if (grid->currentIndex() != index)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == grid || !grid->isAncestorOf(editor))
        fail(QStringLiteral("no editor opened in %1 column %2").arg(grid->objectName()).arg(column));
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, end);
}

QString cell(QTableView* grid, int row, int column)
{
    return grid->model()->data(grid->model()->index(row, column)).toString();
}

// The column of a grid whose title is the text.
int columnOf(QTableView* grid, const QString& title)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->model()->headerData(c, Qt::Horizontal).toString().trimmed() == title)
            return c;
    }
    fail(QStringLiteral("%1 has no column %2").arg(grid->objectName(), title));
}

// The program's questions and dialogs, answered as the user of this day does.
void answerModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        const QString text = box->text().simplified();
        if (box->icon() == QMessageBox::Critical)
            fail(QStringLiteral("error message: %1").arg(text));
        g_messages << text;
        say(QStringLiteral("message: %1").arg(text));
        QAbstractButton* answer = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            const auto role = box->buttonRole(b);
            if (!answer && (role == QMessageBox::AcceptRole || role == QMessageBox::YesRole))
                answer = b;
        }
        if (!answer)
            answer = box->buttons().value(0);
        if (answer)
            click(answer);
        return;
    }
    if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
        say(QStringLiteral("print dialog: printing to %1").arg(print->printer()->outputFileName()));
        QDialogButtonBox* buttons = print->findChild<QDialogButtonBox*>();
        QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (ok)
            click(ok);
        else
            print->accept();
        return;
    }
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        const QString file = qEnvironmentVariable("KELVARO_DAY_IMPORT");
        say(QStringLiteral("file dialog \"%1\": %2").arg(files->windowTitle(), file));
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            fail(QStringLiteral("the file dialog has no file name field"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, file);
        QTest::keyClick(name, Qt::Key_Return);
    }
}

void runStep(std::size_t i)
{
    if (i == steps().size())
        return;
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [i, timer, poll] {
        const Step& step = steps()[i];
        if (!step.ready()) {
            if (timer->elapsed() > 120000)
                fail(QStringLiteral("step \"%1\" never became possible").arg(step.name));
            QTimer::singleShot(100, *poll);
            return;
        }
        say(QStringLiteral("step %1: %2").arg(i + 1).arg(step.name));
        // The next step waits on its own timer: this one may open a modal window and stay inside it.
        QTimer::singleShot(150, [i] { runStep(i + 1); });
        step.act();
    };
    QTimer::singleShot(100, *poll);
}

void add(const QString& name, std::function<bool()> ready, std::function<void()> act)
{
    steps().push_back({ name, std::move(ready), std::move(act) });
}

bool up(const char* name) { return window(name) != nullptr; }
bool gone(const char* name) { return window(name) == nullptr; }
// Nothing asks the user anything and no run is going on: the program's own windows may be up, modal or not.
bool idle()
{
    QWidget* modal = QApplication::activeModalWidget();
    const bool asking
        = qobject_cast<QMessageBox*>(modal) || qobject_cast<QFileDialog*>(modal) || qobject_cast<QPrintDialog*>(modal);
    return !asking && !up("WaitForm");
}

// The task page's help menu (or its language submenu) is up.
bool menuUp(const char* name, bool submenu)
{
    QWidget* tasks = window("TasksForm");
    QMenu* language = tasks ? tasks->findChild<QMenu*>(QLatin1String(name)) : nullptr;
    if (!language)
        return false;
    QWidget* menu = submenu ? language : language->parentWidget();
    return menu && menu->isVisible();
}

QTableView* grid(const char* windowName, const char* name) { return part<QTableView>(windowName, name); }

// A row added by hand in a library: the navigator's insert, then the values typed into their columns.
void addLibraryRow(const char* windowName, const std::vector<std::pair<QString, QString>>& values)
{
    auto* navigator = part(windowName, "DBNavigator1");
    auto* insert = navigator->findChild<QToolButton*>(QStringLiteral("Insert"));
    if (!insert)
        fail(QStringLiteral("the navigator has no insert button"));
    click(insert);
    QTableView* g = grid(windowName, "DBGrid1");
    const int row = g->currentIndex().row();
    for (std::size_t i = 0; i < values.size(); ++i)
        typeCell(g, row, columnOf(g, values[i].first), values[i].second,
            i + 1 < values.size() ? Qt::Key_Tab : Qt::Key_Return);
}

void theDay()
{
    const QString work = qEnvironmentVariable("KELVARO_DAY_WORK");
    add(
        "the task page shows", [] { return up("TasksForm"); }, [] { shot("01-start"); });
    // A new task, named as it is typed.
    add("start a new task", idle, [] {
        auto* insert = part("TasksForm", "TasksNavigator")->findChild<QToolButton*>(QStringLiteral("Insert"));
        if (!insert)
            fail("the task navigator has no insert button");
        click(insert);
    });
    add("name the task", idle, [] {
        auto* name = part<QLineEdit>("TasksForm", "NameEdit");
        click(name);
        name->selectAll();
        QTest::keyClicks(name, "Day task");
        QTest::keyClick(name, Qt::Key_Tab);
    });
    // The container library: one container type by hand, two of them for the task.
    add("open the container library", idle, [] { click("TasksForm", "ContsButton"); });
    add(
        "add a container type by hand", [] { return up("CntForm"); },
        [] {
            click("CntForm", "EditButton");
            addLibraryRow("CntForm",
                { { "Container Type", "Day box 20" }, { "Length", "5900" }, { "Width", "2350" }, { "Height", "2390" },
                    { "LoadWt", "21000" } });
            click("CntForm", "EditButton");
            QTableView* g = grid("CntForm", "DBGrid1");
            const int row = g->currentIndex().row();
            const QString type = cell(g, row, columnOf(g, "Container Type"));
            if (type != "Day box 20")
                fail("the container type was not kept: " + type);
            typeCell(g, row, columnOf(g, "Q'ty"), "2");
            shot("02-containers");
            click("CntForm", "MoveButton");
        });
    add("close the container library", idle, [] { click("CntForm", "CloseButton"); });
    // The box library: one kind by hand, the others imported from a file.
    add(
        "open the box library", [] { return idle() && gone("CntForm"); }, [] { click("TasksForm", "BoxesButton"); });
    add(
        "add a box kind by hand", [] { return up("BoxForm"); },
        [] {
            click("BoxForm", "EditButton");
            addLibraryRow("BoxForm",
                { { "Box Kind", "Day crate" }, { "Length", "1200" }, { "Width", "800" }, { "Height", "900" },
                    { "Weight", "150" } });
            click("BoxForm", "EditButton");
            QTableView* g = grid("BoxForm", "DBGrid1");
            typeCell(g, g->currentIndex().row(), columnOf(g, "Q'ty"), "6");
        });
    add("import box kinds from a file", idle, [] {
        click("BoxForm", "ImpButton");
        auto* menu = part<QMenu>("BoxForm", "ImpPopup");
        QAction* file = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("ImpPopFile"))
                file = a;
        }
        if (!menu->isVisible() || !file)
            fail("the import menu did not open");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(file).center());
    });
    add(
        "copy the quantities to the task",
        [] { return idle() && grid("BoxForm", "DBGrid1")->model()->rowCount() >= 4; },
        [] {
            shot("03-boxes");
            click("BoxForm", "MoveButton");
        });
    add("close the box library", idle, [] { click("BoxForm", "CloseButton"); });
    // The task composed, then solved.
    add(
        "the task holds what was copied", [] { return idle() && gone("BoxForm"); },
        [] {
            if (part<QLineEdit>("TasksForm", "NameEdit")->text() != QLatin1String("Day task"))
                fail("the task name reads " + part<QLineEdit>("TasksForm", "NameEdit")->text());
            const int conts = grid("TasksForm", "ContsGrid")->model()->rowCount();
            const int boxes = grid("TasksForm", "BoxesGrid")->model()->rowCount();
            if (conts != 1 || boxes != 4)
                fail(QStringLiteral("the task holds %1 container rows and %2 box rows").arg(conts).arg(boxes));
        });
    add("solve", idle, [] { click("TasksForm", "RunButton"); });
    add(
        "open the solution page",
        [] { return idle() && gone("WaitForm") && part<QPushButton>("TasksForm", "ResultButton")->isEnabled(); },
        [] {
            shot("04-solved");
            click("TasksForm", "ResultButton");
        });
    add(
        "fix the first container", [] { return up("SolutForm"); },
        [] {
            QTableView* g = grid("SolutForm", "SolutGrid");
            if (g->model()->rowCount() < 1)
                fail("the solution page lists no container");
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
            click("SolutForm", "FixDBCheck");
            if (!part<QCheckBox>("SolutForm", "FixDBCheck")->isChecked())
                fail("the container is not fixed");
        });
    add(
        "export the solution", [] { return QApplication::activeModalWidget() == window("SolutForm"); },
        [] { click("SolutForm", "FileButton"); });
    add(
        "print the solution report", [] { return QApplication::activeModalWidget() == window("SolutForm"); },
        [] { click("SolutForm", "PrintButton"); });
    add(
        "open the picture", [] { return QApplication::activeModalWidget() == window("SolutForm"); },
        [] {
            shot("05-solution");
            click("SolutForm", "ChartButton");
        });
    add(
        "close the picture", [] { return QApplication::activeModalWidget() == window("DistrForm"); },
        [] {
            shot("06-picture");
            click("DistrForm", "CloseButton");
        });
    add(
        "close the solution page", [] { return QApplication::activeModalWidget() == window("SolutForm"); },
        [] { click("SolutForm", "CloseButton"); });
    // French from the help button's menu, as the user picks it.
    add(
        "open the help menu", [] { return idle() && gone("SolutForm"); }, [] { click("TasksForm", "HelpButton"); });
    add(
        "open the language menu", [] { return menuUp("LangPop", false); },
        [] {
            QMenu* language = need("TasksForm")->findChild<QMenu*>(QStringLiteral("LangPop"));
            auto* help = qobject_cast<QMenu*>(language->parentWidget());
            QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(language->menuAction()).center());
        });
    add(
        "switch to French", [] { return menuUp("LangPop", true); },
        [] {
            QMenu* language = need("TasksForm")->findChild<QMenu*>(QStringLiteral("LangPop"));
            QAction* french = need("TasksForm")->findChild<QAction*>(QStringLiteral("FrenchPop"));
            QTest::mouseClick(language, Qt::LeftButton, {}, language->actionGeometry(french).center());
        });
    add(
        "the task page speaks French",
        [] { return idle() && part<QPushButton>("TasksForm", "ExitButton")->text() == QStringLiteral("&Quitter"); },
        [] { shot("07-french"); });
    add("exit", idle, [work] {
        for (const char* file : { "solution.pdf" }) {
            if (!QFile::exists(QDir(work).filePath(QLatin1String(file))))
                fail(QStringLiteral("no %1 in the work folder").arg(QLatin1String(file)));
        }
        click("TasksForm", "ExitButton");
    });
}

void theNextMorning()
{
    add(
        "the task page shows again", [] { return up("TasksForm") && idle(); },
        [] {
            shot("08-again");
            QWidget* tasks = need("TasksForm");
            const auto expect = [](const QString& what, const QString& is, const QString& should) {
                if (is != should)
                    fail(QStringLiteral("%1 is \"%2\", not \"%3\"").arg(what, is, should));
            };
            expect("the task name", part<QLineEdit>("TasksForm", "NameEdit")->text(), "Day task");
            expect("the Exit button", part<QPushButton>("TasksForm", "ExitButton")->text(), "&Quitter");
            if (!tasks->findChild<QAction*>(QStringLiteral("FrenchPop"))->isChecked())
                fail("the French item is not checked");
            expect("the container rows", QString::number(grid("TasksForm", "ContsGrid")->model()->rowCount()), "1");
            expect("the box rows", QString::number(grid("TasksForm", "BoxesGrid")->model()->rowCount()), "4");
            if (!part<QPushButton>("TasksForm", "ResultButton")->isEnabled())
                fail("the solution is gone");
            click("TasksForm", "ResultButton");
        });
    add(
        "the container is still fixed", [] { return up("SolutForm"); },
        [] {
            QTableView* g = grid("SolutForm", "SolutGrid");
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
            if (!part<QCheckBox>("SolutForm", "FixDBCheck")->isChecked())
                fail("the fixed container came back unfixed");
            if (!need("SolutForm")->windowTitle().contains(QStringLiteral("Page des Solutions")))
                fail("the solution page is not in French: " + need("SolutForm")->windowTitle());
            click("SolutForm", "CloseButton");
        });
    add(
        "exit", [] { return idle() && gone("SolutForm"); }, [] { click("TasksForm", "ExitButton"); });
}

// A long run of the task made current by close-during-run.sh, and the task page closed from its title bar while
// the run goes on (the window system's close request, as a window manager sends it). The program must end by
// itself; the script checks how it left the database and the settings file.
void theCloseInARun()
{
    add(
        "solve the large task with Same Floor checked", [] { return up("TasksForm") && idle(); },
        [] {
            auto* floor = part<QCheckBox>("TasksForm", "CheckFloor");
            // Its box, not the middle of a check box as wide as its column.
            if (!floor->isChecked())
                QTest::mouseClick(floor, Qt::LeftButton, {}, QPoint(8, floor->height() / 2));
            if (!floor->isChecked())
                fail("Same Floor is not checked");
            click("TasksForm", "RunButton");
        });
    add(
        "close the task page while the run goes on",
        [] {
            // Under way: the first container has been packed and the time shown has moved on from 0.
            QWidget* wait = window("WaitForm");
            const QLabel* time = wait ? wait->findChild<QLabel*>(QStringLiteral("TimeLab")) : nullptr;
            return time && time->isVisible() && !time->text().isEmpty()
                && !time->text().startsWith(QLatin1String("0 "));
        },
        [] {
            say("the run is under way: " + need("WaitForm")->findChild<QLabel*>(QStringLiteral("TimeLab"))->text());
            need("TasksForm")->windowHandle()->close();
        });
}

// Every window of the program in French and in Spanish, pictured for a look by eye (hidden ones are shown
// for the picture and hidden again), the box import menu included.
void theTour()
{
    // One step for both languages: the waits inside it would let a second step in.
    add(
        "picture every window in Spanish and in French", [] { return up("TasksForm") && idle(); },
        [] {
            for (const char* language : { "SpanishPop", "FrenchPop" }) {
                need("TasksForm")->findChild<QAction*>(QLatin1String(language))->trigger();
                const QString tag = QString::fromLatin1(language).chopped(3).toLower();
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->objectName().isEmpty() || qobject_cast<QMenu*>(w) || qobject_cast<QFileDialog*>(w))
                        continue;
                    const bool shown = w->isVisible();
                    const Qt::WindowModality modality = w->windowModality();
                    if (!shown) {
                        w->setWindowModality(Qt::NonModal);
                        w->show();
                    }
                    QTest::qWait(300);
                    w->grab().save(QDir(g_shots).filePath(tag + QLatin1Char('-') + w->objectName() + ".png"));
                    if (w->objectName() == QLatin1String("BoxForm")) {
                        auto* menu = w->findChild<QMenu*>(QStringLiteral("ImpPopup"));
                        menu->popup(w->mapToGlobal(QPoint(40, 40)));
                        QTest::qWait(300);
                        menu->grab().save(QDir(g_shots).filePath(tag + QStringLiteral("-ImpPopup.png")));
                        menu->hide();
                    }
                    if (!shown) {
                        w->hide();
                        w->setWindowModality(modality);
                    }
                }
            }
            g_pictured = true;
        });
    add(
        "exit", [] { return idle() && g_pictured; }, [] { click("TasksForm", "ExitButton"); });
}

// Picks an item of the box library's import menu, as the user does: the Import button, then the item.
void importMenuItem(const char* item)
{
    click("BoxForm", "ImpButton");
    auto* menu = part<QMenu>("BoxForm", "ImpPopup");
    QAction* action = menu->findChild<QAction*>(QLatin1String(item));
    if (!menu->isVisible() || !action)
        fail(QStringLiteral("the import menu has no %1").arg(QLatin1String(item)));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// The header option of the import menu, whether the box library is up or not.
bool headerOptionChecked()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("BoxForm"))
            continue;
        if (auto* head = w->findChild<QAction*>(QStringLiteral("ImpPopHead")))
            return head->isChecked();
    }
    fail("the box library has no header option");
}

// The first task of the README on the furniture shipment (first-task.sh): three container types made by hand,
// the box kinds imported from KELVARO_DAY_IMPORT (comma separated, header line; the header option unchecked
// again after it), Ignore Last Container unchecked in the settings, solved with every box loaded, the picture
// looked at, the solution exported. With KELVARO_DAY_SHOTS the solved task page and the picture are pictured.
void theFirstTask()
{
    add(
        "start a new task", [] { return up("TasksForm") && idle(); },
        [] {
            auto* insert = part("TasksForm", "TasksNavigator")->findChild<QToolButton*>(QStringLiteral("Insert"));
            if (!insert)
                fail("the task navigator has no insert button");
            click(insert);
        });
    add("name the task", idle, [] {
        for (const auto& [edit, text] : { std::pair { "NameEdit", "Furniture shipment" },
                 std::pair { "DescrEdit", "Sofas, appliances and flat packs" } }) {
            auto* line = part<QLineEdit>("TasksForm", edit);
            click(line);
            line->selectAll();
            QTest::keyClicks(line, QString::fromLatin1(text));
            QTest::keyClick(line, Qt::Key_Tab);
        }
    });
    add("open the container library", idle, [] { click("TasksForm", "ContsButton"); });
    add(
        "edit the container types", [] { return up("CntForm") && idle(); }, [] { click("CntForm", "EditButton"); });
    // One row a step: the event loop runs between them, as it does between a user's keystrokes.
    const char* types[][5] = { { "20' dry", "5898", "2352", "2393", "28200" },
        { "40' dry", "12032", "2352", "2393", "26700" }, { "40' high cube", "12032", "2352", "2698", "26500" } };
    for (const auto& t : types)
        add(QStringLiteral("add the container type %1").arg(QLatin1String(t[0])), idle, [t] {
            addLibraryRow("CntForm",
                { { "Container Type", t[0] }, { "Length", t[1] }, { "Width", t[2] }, { "Height", t[3] },
                    { "LoadWt", t[4] } });
        });
    add("back to quantities", idle, [] { click("CntForm", "EditButton"); });
    add("one container of each type", idle, [] {
        QTableView* g = grid("CntForm", "DBGrid1");
        if (g->model()->rowCount() != 3)
            fail(QStringLiteral("the container library holds %1 types").arg(g->model()->rowCount()));
        for (int row = 0; row < 3; ++row) {
            if (cell(g, row, columnOf(g, "LoadWt")).isEmpty())
                fail("the container type " + cell(g, row, columnOf(g, "Container Type")) + " lost its load weight");
            typeCell(g, row, columnOf(g, "Q'ty"), "1");
        }
    });
    add("copy the containers to the task", idle, [] { click("CntForm", "MoveButton"); });
    add("close the container library", idle, [] { click("CntForm", "CloseButton"); });
    add(
        "open the box library", [] { return idle() && gone("CntForm"); }, [] { click("TasksForm", "BoxesButton"); });
    add(
        "comma separated lines", [] { return up("BoxForm") && idle(); }, [] { importMenuItem("ImpPopSep1"); });
    add("with a header line", idle, [] {
        if (!headerOptionChecked())
            importMenuItem("ImpPopHead");
    });
    add("import the box list", idle, [] { importMenuItem("ImpPopFile"); });
    // The option is kept: left on, it would drop the first box kind of the next list without a header line.
    add(
        "uncheck the header option again",
        [] { return idle() && grid("BoxForm", "DBGrid1")->model()->rowCount() >= 32; },
        [] {
            importMenuItem("ImpPopHead");
            if (headerOptionChecked())
                fail("the header option is still checked");
        });
    add("copy the quantities to the task", idle, [] { click("BoxForm", "MoveButton"); });
    add("close the box library", idle, [] { click("BoxForm", "CloseButton"); });
    // The settings leave an under-filled last container out, with its boxes; the README has the user switch
    // that off so that every box is loaded.
    add(
        "open the settings", [] { return idle() && gone("BoxForm"); }, [] { click("TasksForm", "OptButton"); });
    add(
        "uncheck Ignore Last Container", [] { return up("OptForm") && idle(); },
        [] {
            if (part<QLabel>("OptForm", "Label9")->text() != QLatin1String("Ignore Last Container"))
                fail("the settings row reads " + part<QLabel>("OptForm", "Label9")->text());
            auto* last = part<QCheckBox>("OptForm", "LastCheck");
            if (!last->isChecked())
                fail("Ignore Last Container is not checked on a new work folder");
            QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(8, last->height() / 2));
            if (last->isChecked())
                fail("Ignore Last Container is still checked");
        });
    add("close the settings", idle, [] { click("OptForm", "CloseButton"); });
    add(
        "solve", [] { return idle() && gone("OptForm"); },
        [] {
            const int conts = grid("TasksForm", "ContsGrid")->model()->rowCount();
            const int boxes = grid("TasksForm", "BoxesGrid")->model()->rowCount();
            if (conts != 3 || boxes != 32)
                fail(QStringLiteral("the task holds %1 container rows and %2 box rows").arg(conts).arg(boxes));
            click("TasksForm", "RunButton");
        });
    add(
        "look at the picture", [] { return idle() && part<QPushButton>("TasksForm", "ViewButton")->isEnabled(); },
        [] {
            shot("solved");
            const QString total = part<QLineEdit>("TasksForm", "TotNmb")->text();
            const QString left = part<QLineEdit>("TasksForm", "LftNmb")->text();
            const QString weight = part<QLineEdit>("TasksForm", "EffWgt")->text();
            const QString volume = part<QLineEdit>("TasksForm", "EffVol")->text();
            say(QStringLiteral("solved: %1 boxes, %2 left, %3 of %4 containers used, %5 %Wgt, %6 %Vol")
                    .arg(total, left, part<QLineEdit>("TasksForm", "UsdNmb")->text(),
                        part<QLineEdit>("TasksForm", "AvlNmb")->text(), weight, volume));
            if (total != QLatin1String("498") || left != QLatin1String("0"))
                fail(QStringLiteral("%1 of %2 boxes are left").arg(left, total));
            // The README's figures, with the decimal separator of the system the program runs on.
            const QString point = QLocale().decimalPoint();
            const QString readmeWeight = QStringLiteral("25") + point + QStringLiteral("00");
            const QString readmeVolume = QStringLiteral("79") + point + QStringLiteral("30");
            if (weight != readmeWeight || volume != readmeVolume)
                fail(QStringLiteral("the utilization is %1 %Wgt and %2 %Vol, not the README's %3 and %4")
                         .arg(weight, volume, readmeWeight, readmeVolume));
            click("TasksForm", "ViewButton");
        });
    add(
        "close the picture", [] { return QApplication::activeModalWidget() == window("DistrForm"); },
        [] {
            shot("picture");
            click("DistrForm", "CloseButton");
        });
    add(
        "open the solution page", [] { return idle() && gone("DistrForm"); },
        [] { click("TasksForm", "ResultButton"); });
    add(
        "export the solution", [] { return QApplication::activeModalWidget() == window("SolutForm"); },
        [] { click("SolutForm", "FileButton"); });
    add(
        "close the solution page", [] { return QApplication::activeModalWidget() == window("SolutForm"); },
        [] { click("SolutForm", "CloseButton"); });
    add(
        "exit", [] { return idle() && gone("SolutForm"); },
        [] {
            if (headerOptionChecked())
                fail("the first task leaves the header option checked");
            click("TasksForm", "ExitButton");
        });
}

// The installed program (installed.sh): it carries its icon, and F1 on the task page opens the page from the
// installation's help folder, KELVARO_DAY_HELP.
void theInstalledProgram()
{
    add(
        "F1 on the task page", [] { return up("TasksForm") && idle(); },
        [] {
            if (QApplication::windowIcon().isNull())
                fail("the program has no icon");
            QTest::keyClick(part("TasksForm", "NameEdit"), Qt::Key_F1);
        });
    add(
        "the help shows its page", [] { return up("HelpViewer"); },
        [] {
            auto* browser = part<QTextBrowser>("HelpViewer", "Browser");
            const QString shown = browser->source().toLocalFile();
            const QString expected = QDir(qEnvironmentVariable("KELVARO_DAY_HELP")).filePath("task-page.html");
            if (QFileInfo(shown).canonicalFilePath() != QFileInfo(expected).canonicalFilePath())
                fail(QStringLiteral("the help shows \"%1\", not \"%2\": %3")
                         .arg(shown, expected, browser->toPlainText().simplified().left(200)));
            say(QStringLiteral("help page: %1").arg(shown));
            click("HelpViewer", "CloseButton");
        });
    add(
        "exit", [] { return idle() && gone("HelpViewer"); }, [] { click("TasksForm", "ExitButton"); });
}

void startDriver()
{
    const QString part = qEnvironmentVariable("KELVARO_DAY");
    if (part.isEmpty())
        return;
    g_shots = qEnvironmentVariable("KELVARO_DAY_SHOTS");
    auto* answers = new QTimer(qApp);
    QObject::connect(answers, &QTimer::timeout, [] { answerModal(); });
    answers->start(150);
    if (part == QLatin1String("day"))
        theDay();
    else if (part == QLatin1String("tour"))
        theTour();
    else if (part == QLatin1String("installed"))
        theInstalledProgram();
    else if (part == QLatin1String("first-task"))
        theFirstTask();
    else if (part == QLatin1String("close-in-run"))
        theCloseInARun();
    else
        theNextMorning();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { say("the program ends"); });
    runStep(0);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
