#include "RulesFixture.h"
#include "Typing.h"
#include "lang/Texts.h"
#include "taskdb/BoxImport.h"
#include "ui/Captions.h"
#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "widgets/MessageBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace taskdb;
using Indexes = std::vector<std::vector<int>>;

namespace {

class LibraryFormTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        lang::SetLanguage(true, lang::English);
        dm->CntEditMode = dm->BoxEditMode = true;
        boxA = addBox("Crate", 100, 50, 40, 12);
        addBox("Drum", 60, 60, 90, 20);
        cont = addContainer("20ft", 5900, 2350, 2390);
        cnt = std::make_unique<ui::TCntForm>(*dm, *events, ui);
        box = std::make_unique<ui::TBoxForm>(*dm, *events, ui);
    }
    void TearDown() override
    {
        box.reset();
        cnt.reset();
        RulesTest::TearDown();
    }

    // Saves a picture of a window when KELVARO_GRAB_DIR names a folder, for a look by eye.
    static void grab(QWidget* window, const QString& name)
    {
        const QString dir = qEnvironmentVariable("KELVARO_GRAB_DIR");
        if (!dir.isEmpty())
            window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
    static bool locked(const widgets::DataGrid* grid, int column) { return grid->columns()[size_t(column)].readOnly; }

    // A library window with its rows and the field that names them.
    struct Library {
        ui::LibraryForm* form;
        Dataset& rows;
        const char* nameField;
        QStringList names; // the names it holds at first
    };
    // The names of the rows in the view's order.
    static QStringList namesOf(const Library& library)
    {
        QStringList names;
        for (int r = 0; r < library.rows.recordCount(); ++r)
            names << library.rows.value(r, library.rows.fieldIndex(library.nameField)).toString();
        return names;
    }
    // Opens the window, active.
    static void open(ui::LibraryForm* form)
    {
        form->resize(900, 300);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // Opens the window and switches it to the edit mode.
    static void openForEditing(ui::LibraryForm* form)
    {
        open(form);
        form->EditButton->click();
    }
    // Both libraries with the rows the fixture gives them.
    std::vector<Library> bothLibraries()
    {
        return { { cnt.get(), dm->conts, "Type", { "20ft" } }, { box.get(), dm->boxes, "Kind", { "Crate", "Drum" } } };
    }

    std::unique_ptr<ui::TCntForm> cnt;
    std::unique_ptr<ui::TBoxForm> box;
    int boxA = 0, cont = 0;
};

TEST_F(LibraryFormTest, OpensInQuantityModeAndSwitchesToEditMode)
{
    for (ui::LibraryForm* form :
        { static_cast<ui::LibraryForm*>(cnt.get()), static_cast<ui::LibraryForm*>(box.get()) }) {
        form->resize(900, 300);
        form->show();
        EXPECT_FALSE(form->editMode());
        const int last = form->DBGrid1->columnCountListed() - 1;
        EXPECT_FALSE(locked(form->DBGrid1, 0));
        EXPECT_TRUE(locked(form->DBGrid1, 1));
        EXPECT_FALSE(locked(form->DBGrid1, last));
        EXPECT_FALSE(locked(form->DBGrid1, last - 1));
        EXPECT_EQ(form->EditButton->text(), lang::CapText(3));
        EXPECT_EQ(form->ClearButton->text(), lang::CapText(4));
        EXPECT_TRUE(form->ResetButton->isEnabled());
        EXPECT_TRUE(form->DBNavigator1->browseOnly());

        form->EditButton->click();
        EXPECT_TRUE(form->editMode());
        EXPECT_TRUE(locked(form->DBGrid1, 0));
        EXPECT_FALSE(locked(form->DBGrid1, 1));
        EXPECT_EQ(form->EditButton->text(), lang::CapText(1));
        EXPECT_EQ(form->ClearButton->text(), lang::CapText(2));
        EXPECT_FALSE(form->ResetButton->isEnabled());
        EXPECT_FALSE(form->MoveButton->isEnabled());
        EXPECT_FALSE(form->DBNavigator1->browseOnly());
        grab(form, form->objectName() + QStringLiteral("-edit"));

        // Closed in the edit mode, it opens in the quantity mode again.
        form->close();
        EXPECT_FALSE(form->editMode());
        form->show();
        EXPECT_FALSE(form->editMode());
        grab(form, form->objectName() + QStringLiteral("-quantity"));
        form->close();
    }
}

// The fill direction and the Boolean columns come from the tables' own rules, not from the windows.
TEST_F(LibraryFormTest, FixedValueColumnsArePickedFromTheirLists)
{
    widgets::MessageBoxScript script;
    struct Pick {
        ui::LibraryForm* form;
        Dataset& view;
        const char* field;
        QStringList words;
        const char* chosen;
    };
    const Pick picks[] = {
        { cnt.get(), dm->conts, "FillDir", { "Length", "Width", "Height", "AnyHrz", "AnyVrt", "AnyDir" }, "Height" },
        { box.get(), dm->boxes, "TurnOn", { "False", "True" }, "False" },
    };
    for (const Pick& pick : picks) {
        pick.form->resize(900, 300);
        pick.form->show();
        pick.form->EditButton->click();
        widgets::DataGrid* grid = pick.form->DBGrid1;
        const QModelIndex cell = grid->model()->index(0, grid->gridModel()->columnOf(pick.field));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QComboBox*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr) << pick.field;
        QStringList shown;
        for (int i = 0; i < editor->count(); ++i)
            shown << editor->itemText(i);
        EXPECT_EQ(shown, pick.words);
        editor->setCurrentIndex(editor->findText(pick.chosen));
        grab(pick.form, pick.form->objectName() + QStringLiteral("-picklist"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Moving along the row keeps it open; closing the window posts it.
        grid->setCurrentIndex(grid->model()->index(0, grid->gridModel()->columnOf("Descr")));
        EXPECT_TRUE(pick.view.isEditing()) << pick.field;
        pick.form->close();
        EXPECT_FALSE(pick.view.isEditing()) << pick.field;
        EXPECT_EQ(grid->model()->data(cell).toString(), pick.chosen);
    }
    EXPECT_TRUE(script.empty());
}

TEST_F(LibraryFormTest, LockedColumnsExplainThemselves)
{
    box->show();
    box->DBGrid1->setSelectedIndex(3); // Length
    box->MessEdit(Qt::Key_A);
    box->MessEdit(Qt::Key_Down); // moving is no edit
    box->DBGrid1->setSelectedIndex(0);
    box->MessEdit(Qt::Key_5);
    box->DBGrid1->setSelectedIndex(12); // Descr
    box->MessEdit(Qt::Key_A);
    box->EditButton->click();
    box->DBGrid1->setSelectedIndex(0);
    box->MessEdit(Qt::Key_Return);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { 6 }, { 5 } }));
    EXPECT_EQ(ui.shown.front().type, MsgType::Information);
}

TEST_F(LibraryFormTest, ANewRowIsTypedCellByCellAndPostedWhenTheRowIsLeft)
{
    const widgets::MessageBoxScript boxes;
    box->show();
    box->EditButton->click();
    box->DBNavigator1->click(widgets::DbNavigator::Insert);
    ASSERT_EQ(dm->boxes.state(), Dataset::State::Insert);
    widgets::DataGrid* grid = box->DBGrid1;
    const auto type = [&](int column, const QVariant& value) {
        grid->setSelectedIndex(column);
        ASSERT_TRUE(grid->model()->setData(grid->currentIndex(), value));
    };
    // Leaving a cell of the half-typed row neither posts it nor complains that the sizes are missing.
    type(1, "Barrel");
    type(3, 500);
    EXPECT_TRUE(ui.shown.empty() && boxes.empty());
    EXPECT_EQ(dm->boxes.state(), Dataset::State::Insert);
    type(4, 500);
    type(5, 800);
    type(7, 45);
    grid->setCurrentIndex(grid->model()->index(0, grid->currentIndex().column()));
    EXPECT_TRUE(ui.shown.empty() && boxes.empty());
    EXPECT_EQ(storedRows("boxes", "Kind = 'Barrel' AND Length = 500 AND Height = 800"), 1);
}

// After "+" in the edit mode the cursor stands on the new row's name, wherever it stood before (here on the
// locked quantity of another row): the typed name goes into the new row, with no message and no key elsewhere.
TEST_F(LibraryFormTest, ANewRowTakesTheTypedNameInItsNameCell)
{
    const Library libraries[] = {
        { cnt.get(), dm->conts, "Type", { "20ft" } },
        { box.get(), dm->boxes, "Kind", { "Crate", "Drum" } },
    };
    for (const Library& library : libraries) {
        const widgets::MessageBoxScript boxes;
        ui::LibraryForm* form = library.form;
        openForEditing(form);
        form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(library.names.size() - 1, 0));
        form->DBGrid1->setSelectedIndex(0); // the quantity, locked in the edit mode
        form->DBNavigator1->button(widgets::DbNavigator::Insert)->click();
        typeKeys("Barrel");
        pressKey(Qt::Key_Return);
        EXPECT_TRUE(ui.shown.empty()) << form->objectName().toStdString(); // no message 5
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(library.rows.state(), Dataset::State::Insert) << form->objectName().toStdString();
        EXPECT_EQ(library.rows.asString(library.nameField), "Barrel");
        EXPECT_EQ(form->DBGrid1->selectedIndex(), 1);
        library.rows.cancel();
        EXPECT_EQ(namesOf(library), library.names);
        form->close();
    }
}

// In both libraries a new row that nothing was typed into is given up by Esc, by Fix and by "-", and goes alone:
// "+" and Esc left a nameless row that Fix showed in the quantity mode, and "-" on it took "40ft Dry" from view as
// well, until the program was started again.
TEST_F(LibraryFormTest, AnUntypedNewRowIsGivenUpAndGoesAlone)
{
    dm->CntEditMode = true;
    addContainer("40ft Dry", 12000, 2350, 2390);
    const Library libraries[] = {
        { cnt.get(), dm->conts, "Type", { "20ft", "40ft Dry" } },
        { box.get(), dm->boxes, "Kind", { "Crate", "Drum" } },
    };
    const std::pair<const char*, std::function<void(ui::LibraryForm&)>> ways[] = {
        { "Esc", [](ui::LibraryForm&) { pressKey(Qt::Key_Escape); } },
        { "Fix", [](ui::LibraryForm& form) { QTest::mouseClick(form.EditButton, Qt::LeftButton); } },
        { "-", [](ui::LibraryForm& form) { form.DBNavigator1->button(widgets::DbNavigator::Delete)->click(); } },
    };
    for (const Library& library : libraries) {
        for (const auto& [way, giveUp] : ways) {
            SCOPED_TRACE(library.form->objectName().toStdString() + ", " + way);
            const widgets::MessageBoxScript boxes; // "Delete record?" answered OK
            ui::LibraryForm* form = library.form;
            openForEditing(form);
            form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 1));
            form->DBNavigator1->button(widgets::DbNavigator::Insert)->click();
            ASSERT_EQ(library.rows.state(), Dataset::State::Insert);
            giveUp(*form);
            EXPECT_EQ(library.rows.state(), Dataset::State::Browse);
            EXPECT_EQ(namesOf(library), library.names);
            form->close();
            form->show();
            EXPECT_EQ(namesOf(library), library.names);
            EXPECT_EQ(form->DBGrid1->model()->rowCount(), library.names.size());
            EXPECT_TRUE(ui.shown.empty());
            form->close();
        }
    }
}

// After a value the view refused, the first Esc ends that cell and the second gives the new row up, in both
// libraries alike: the container library kept such a row, and Fix stored it without the refused load weight.
TEST_F(LibraryFormTest, AfterARefusedValueTheSecondEscGivesUpTheNewRow)
{
    for (const Library& library : bothLibraries()) {
        SCOPED_TRACE(library.form->objectName().toStdString());
        const widgets::MessageBoxScript boxes;
        ui::LibraryForm* form = library.form;
        const bool containers = form == cnt.get();
        openForEditing(form);
        form->DBNavigator1->button(widgets::DbNavigator::Insert)->click();
        // The name, the mark and the sizes, then letters where the weight goes.
        for (const char* text :
            { "Barrel", containers ? "" : nullptr, "BR", "500", "400", "300", "", containers ? "" : nullptr }) {
            if (text) {
                typeKeys(QString::fromLatin1(text));
                pressKey(Qt::Key_Tab);
            }
        }
        ASSERT_EQ(
            form->DBGrid1->columns()[size_t(form->DBGrid1->selectedIndex())].field, containers ? "LoadWt" : "Weight");
        typeKeys("abc");
        pressKey(Qt::Key_Tab);
        ASSERT_EQ(boxes.shown().size(), 1u);
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(library.rows.state(), Dataset::State::Insert);
        EXPECT_EQ(library.rows.asString(library.nameField), "Barrel");
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(library.rows.state(), Dataset::State::Browse);
        EXPECT_EQ(namesOf(library), library.names);
        QTest::mouseClick(form->EditButton, Qt::LeftButton); // Fix
        form->close();
        EXPECT_EQ(namesOf(library), library.names);
        EXPECT_EQ(
            storedRows(containers ? "conts" : "boxes", QStringLiteral("%1 = 'Barrel'").arg(library.nameField)), 0);
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(ui.shown.empty());
    }
}

// The keys of the grid and its navigator in both libraries: Insert adds a row in the edit mode, where "+" is, and
// is explained in the quantity mode, where it is not; Ctrl+Delete asks as "-" does; Tab goes through the window as
// it reads, the navigator before the grid and the buttons from the left.
TEST_F(LibraryFormTest, TheGridKeysAddRowsWhereTheNavigatorDoes)
{
    for (const Library& library : bothLibraries()) {
        SCOPED_TRACE(library.form->objectName().toStdString());
        const widgets::MessageBoxScript boxes;
        ui::LibraryForm* form = library.form;
        open(form);
        QStringList stops;
        QWidget* w = form->DBNavigator1;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->window() == form
                && w->parentWidget() != form->DBGrid1 && w->parentWidget()->parentWidget() != form->DBGrid1)
                stops << w->objectName();
            w = w->nextInFocusChain();
        } while (w != form->DBNavigator1);
        QStringList expected { "DBNavigator1", "DBGrid1", "EditButton", "ClearButton", "ResetButton", "MoveButton" };
        if (form == box.get())
            expected << "ImpButton";
        expected << "CloseButton";
        EXPECT_EQ(stops, expected);

        form->DBGrid1->setFocus();
        form->DBGrid1->setSelectedIndex(1);
        pressKey(Qt::Key_Insert); // the quantity mode: "press Edit ... or insert a new item"
        EXPECT_EQ(library.rows.state(), Dataset::State::Browse);
        EXPECT_EQ(ui.shownIndexes(), Indexes({ { 6 } }));
        ui.shown.clear();
        form->EditButton->click();
        form->DBGrid1->setSelectedIndex(0);
        pressKey(Qt::Key_Insert);
        ASSERT_EQ(library.rows.state(), Dataset::State::Insert);
        EXPECT_EQ(form->DBGrid1->selectedIndex(), 1); // typed from its name on, no message about the locked Q'ty
        EXPECT_TRUE(ui.shown.empty());
        typeKeys("Barrel");
        pressKey(Qt::Key_Escape); // the name's editor
        pressKey(Qt::Key_Escape); // the row
        EXPECT_EQ(namesOf(library), library.names);
        QTest::keyClick(form->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(boxes.shown().size(), 1u); // "Delete record?"
        EXPECT_EQ(library.rows.recordCount(), library.names.size() - 1);
        form->close();
    }
}

struct PlacementCase {
    const char* name;
    Library library;
    QRect page;
    int anchorY, anchorTopInPage;
    QRect expected;
    QSize kept = {};
    int gridNeed = 0;
};

class LibraryPlacement : public ::testing::TestWithParam<PlacementCase> { };

// The container library opens by the task page's Box Library button, the box library from the boxes grid
// down to the screen's bottom; both as wide as the page and at least 798 pixels.
TEST_P(LibraryPlacement, BesideThePageFromItsAnchorDown)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(ui::libraryPlacement(
                  c.library, c.page, c.anchorY, c.anchorTopInPage, QRect(0, 0, 1280, 1024), c.kept, c.gridNeed),
        c.expected);
}

INSTANTIATE_TEST_SUITE_P(LibraryFormTest, LibraryPlacement,
    ::testing::Values(PlacementCase { "ContainersByTheBoxLibraryButton", Library::Containers, QRect(10, 12, 796, 600),
                          540, 510, QRect(2, 532, 812, 106) },
        PlacementCase {
            "BoxesFromTheGridToTheBottom", Library::Boxes, QRect(10, 12, 796, 600), 360, 330, QRect(2, 440, 812, 554) },
        PlacementCase {
            "AtLeast798Wide", Library::Boxes, QRect(900, 12, 780, 600), 360, 330, QRect(892, 440, 798, 554) },
        PlacementCase {
            "NeverLeftOfTheScreen", Library::Containers, QRect(-30, 12, 796, 600), 540, 510, QRect(0, 532, 812, 106) },
        PlacementCase {
            "AnchorLowOnTheScreen", Library::Containers, QRect(10, 400, 796, 600), 990, 560, QRect(2, 982, 812, 12) },
        // Opened before: the size it was closed at, wherever the page now stands and however wide it is.
        PlacementCase { "KeepsTheSizeItWasClosedAt", Library::Boxes, QRect(10, 12, 960, 600), 360, 330,
            QRect(2, 440, 812, 500), QSize(812, 500) },
        PlacementCase { "KeptSizeLowOnTheScreen", Library::Containers, QRect(10, 400, 796, 600), 990, 560,
            QRect(2, 494, 812, 500), QSize(812, 500) },
        // Its grid needs more room: as wide as the grid needs, never wider than the screen.
        PlacementCase { "WideEnoughForItsGrid", Library::Boxes, QRect(10, 12, 796, 600), 360, 330,
            QRect(2, 440, 1010, 500), QSize(812, 500), 1010 },
        PlacementCase { "FirstOpeningWideEnoughForItsGrid", Library::Boxes, QRect(10, 12, 796, 600), 360, 330,
            QRect(2, 440, 1010, 554), QSize(), 1010 },
        PlacementCase { "NeverWiderThanTheScreen", Library::Boxes, QRect(10, 12, 796, 600), 360, 330,
            QRect(2, 440, 1280, 554), QSize(), 1400 }),
    [](const auto& param) { return std::string(param.param.name); });

// The windows place themselves so on their first show, wherever the anchor stands on the page.
TEST_F(LibraryFormTest, LibrariesOpenByTheirAnchorsOnThePage)
{
    QWidget page;
    page.setGeometry(0, 0, 400, 300);
    auto* button = new QPushButton(&page);
    button->setGeometry(10, 250, 100, 24);
    auto* boxesGrid = new QWidget(&page);
    boxesGrid->setGeometry(10, 100, 300, 120);
    page.show();
    ui::TCntForm containers(*dm, *events, ui, &page);
    ui::TBoxForm boxes(*dm, *events, ui, &page);
    containers.placementAnchor = button;
    boxes.placementAnchor = boxesGrid;
    dm->FirstShowCnt = dm->FirstShowBox = true;
    const int screenBottom = page.screen()->availableGeometry().bottom() + 1;
    containers.show();
    EXPECT_EQ(containers.frameGeometry().top(), page.mapToGlobal(QPoint(0, 250)).y() - 8);
    boxes.show();
    EXPECT_EQ(boxes.frameGeometry().top(), page.mapToGlobal(QPoint(0, 100)).y() + 80);
    EXPECT_EQ(boxes.frameGeometry().bottom() + 1, screenBottom - 30);
    EXPECT_FALSE(dm->FirstShowCnt || dm->FirstShowBox);
}

// A library opens again at the size it was closed at, however the task page changed meanwhile (its buttons once
// moved with every change of the page, and a click meant for one landed in a grid cell), unless its grid needs
// more room to show every column than that size gives.
TEST_F(LibraryFormTest, ALibraryOpensAtTheSizeItWasClosedAt)
{
    QWidget page;
    page.setGeometry(0, 0, 700, 500);
    auto* boxesGrid = new QWidget(&page);
    boxesGrid->setGeometry(10, 100, 300, 120);
    page.show();
    ui::TBoxForm boxes(*dm, *events, ui, &page);
    boxes.placementAnchor = boxesGrid;
    const int screenWidth = page.screen()->availableGeometry().width();
    dm->FirstShowBox = true;
    boxes.show();
    const int wide = boxes.frameGeometry().width();
    EXPECT_GE(boxes.DBGrid1->width(), std::min(boxes.DBGrid1->widthForColumns(), screenWidth - 40));
    boxes.resize(wide - 80, 300); // sized by hand
    boxes.close();

    // Wherever the page went, the window keeps the height it was closed at; the grid's columns take the width back.
    for (bool reset : { true, false }) {
        SCOPED_TRACE(reset);
        page.setGeometry(20, 30, 900, 540); // a resize of the page asks the windows beside it to place themselves
        dm->FirstShowBox = reset;
        boxes.show();
        EXPECT_EQ(boxes.frameGeometry().width(), wide);
        EXPECT_EQ(boxes.height(), 300);
        boxes.resize(wide - 80, 300);
        boxes.close();
    }
}

TEST_F(LibraryFormTest, CopyToFollowsTheTaskAndFillsIt)
{
    box->show();
    EXPECT_FALSE(box->MoveButton->isEnabled()); // no task
    const int task = newTask("T");
    box->UpdateCopyButton();
    EXPECT_TRUE(box->MoveButton->isEnabled());
    ASSERT_TRUE(dm->boxes.locate({ "KindID" }, { boxA }));
    ASSERT_TRUE(dm->boxes.edit());
    ASSERT_TRUE(dm->boxes.setValue("Total", 7));
    box->MoveButton->click();
    EXPECT_EQ(storedRows("tb", QStringLiteral("TaskID = %1 AND KindID = %2 AND Total = 7").arg(task).arg(boxA)), 1);
    box->ResetButton->click();
    EXPECT_EQ(storedRows("boxes", "Total > 0"), 0);
    newTask("Solved", true);
    box->UpdateCopyButton();
    EXPECT_FALSE(box->MoveButton->isEnabled());
}

TEST_F(LibraryFormTest, ImportMenuFollowsTheSettingsAndImportsAFile)
{
    dm->Settings.ImpOrder = 9; // out of range: shown as order 0
    dm->Settings.ImpSepar = 1;
    dm->Settings.ImpHeader = 1;
    box->show();
    EXPECT_TRUE(box->ImpPopOrd[0]->isChecked());
    EXPECT_TRUE(box->ImpPopSep1->isChecked());
    EXPECT_TRUE(box->ImpPopHead->isChecked());

    box->ImpPopOrd[2]->trigger();
    box->ImpPopSep0->trigger();
    box->ImpPopHead->trigger();
    EXPECT_EQ(dm->Settings.ImpOrder, 2);
    EXPECT_EQ(dm->Settings.ImpSepar, 0);
    EXPECT_EQ(dm->Settings.ImpHeader, 0);

    const QString path = QDir(tempPath()).filePath("boxes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Barrel 60 60 90 4\nSack 80 50 20\n");
    file.close();
    box->chooseImportFile = [&] { return path; };
    box->ImpPopFile->trigger();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(dm->boxes.recordCount(), 4);
    EXPECT_EQ(box->DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(dm->boxes.asString("Kind"), "Sack");

    box->ImpButton->click();
    EXPECT_TRUE(QDir(impBoxFolder()).exists());
    EXPECT_TRUE(box->ImpPopup->isVisible());
    box->ImpPopup->hide();
    grab(box.get(), "boxform-imported");
}

// The file name's completion list closes with the import's file dialog: it stayed on the screen after a path was
// typed and Enter pressed, and the next click (the first "Copy to" after the import) only closed it. The dialog
// still completes the next time.
TEST_F(LibraryFormTest, TheFileDialogsCompletionListClosesWithIt)
{
    taskdb::ensureImpBoxFolder();
    QFile file(QDir(impBoxFolder()).filePath("extra.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2 Pallet 120 80 15 10\n");
    file.close();
    const auto shownList = [this]() -> QWidget* {
        for (QCompleter* completer : box->ImpOpenDlg->findChildren<QCompleter*>()) {
            if (completer->popup()->isVisible())
                return completer->popup();
        }
        return nullptr;
    };
    box->show();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        bool completed = false;
        QTimer::singleShot(0, [&] {
            auto* name = box->ImpOpenDlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            EXPECT_TRUE(QTest::qWaitForWindowActive(box->ImpOpenDlg));
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("extra.txt"));
            completed = QTest::qWaitFor([&] { return shownList() != nullptr; });
            // What Enter does once the list has handed it on to the dialog.
            static_cast<QDialog*>(box->ImpOpenDlg)->accept();
            if (box->ImpOpenDlg->isVisible()) // the name was not taken: no waiting for a hand that never comes
                box->ImpOpenDlg->reject();
        });
        box->ImpPopFile->trigger();
        EXPECT_TRUE(completed);
        QTest::qWait(200); // the folders the list waited for are read meanwhile
        EXPECT_EQ(shownList(), nullptr);
    }
    EXPECT_EQ(storedRows("boxes", "Kind = 'Pallet'"), 2);
}

TEST_F(LibraryFormTest, ClipboardPasteIsImported)
{
    box->show();
    ui.warnings = false;
    QGuiApplication::clipboard()->setText("2 Pallet 120 80 15\n");
    box->ImpPopClip->trigger();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(dm->boxes.locate({ "Kind" }, { "Pallet" }));
    EXPECT_EQ(dm->boxes.asInt("Total"), 2);
    EXPECT_TRUE(QFile::exists(pasteLogPath()));
}

TEST_F(LibraryFormTest, PrintsTheLibrary)
{
    const QString pdf = QDir(tempPath()).filePath("library.pdf");
    ui.warnings = false;
    cnt->choosePrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    cnt->show();
    cnt->ClearButton->click();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(cnt->isEnabled());

    // Asked first while Warnings is on; Cancel prints nothing.
    QFile::remove(pdf);
    ui.warnings = true;
    ui.answers = { Answer::Cancel };
    cnt->ClearButton->click();
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { 4 } }));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(LibraryFormTest, RecaptionsInEveryLanguage)
{
    lang::SetLanguage(true, lang::French);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Catalogue des Boîtes"));
    EXPECT_EQ(cnt->windowTitle(), QStringLiteral("Catalogue des Conteneurs"));
    EXPECT_TRUE(box->ImpPopOrd[0]->text().startsWith(QStringLiteral("   0)  Q'té  Genre  Longueur")));
    EXPECT_EQ(box->EditButton->text(), lang::CapText(3));
    dm->Customize = 1;
    lang::SetLanguage(true, lang::Italian);
    EXPECT_EQ(box->DBGrid1->columns()[8].title, "Largh");
    dm->Customize = 0;
    lang::SetLanguage(true, lang::English);
    EXPECT_EQ(box->DBGrid1->columns()[8].title, "TurnOn");
    EXPECT_EQ(box->windowTitle(), "Box Library");
}

// Switching the mode rebuilds the columns: every title stays the language's, the volume column's included
// (it once fell back to the unit's English caption, "Volume" in a Spanish grid).
TEST_F(LibraryFormTest, ColumnTitlesStayTheLanguagesInBothModes)
{
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        lang::SetLanguage(true, language);
        for (ui::LibraryForm* form :
            { static_cast<ui::LibraryForm*>(cnt.get()), static_cast<ui::LibraryForm*>(box.get()) }) {
            const QString windowClass = form == cnt.get() ? QStringLiteral("TCntForm") : QStringLiteral("TBoxForm");
            form->show();
            for (const char* mode : { "quantity", "edit" }) {
                if (form->editMode() != (std::string(mode) == "edit"))
                    form->EditButton->click();
                for (const ui::Caption& c : ui::captionTable(language)) {
                    const QString property = QString::fromLatin1(c.property);
                    if (windowClass != QLatin1String(c.window) || !property.startsWith(QLatin1String("column ")))
                        continue;
                    EXPECT_EQ(form->DBGrid1->columns()[size_t(property.mid(7).toInt())].title.toStdString(),
                        std::string(c.text))
                        << windowClass.toStdString() << " " << mode << " mode, language " << language << ", "
                        << c.property;
                }
            }
            form->close();
        }
    }
    lang::SetLanguage(true, lang::English);
}

} // namespace
