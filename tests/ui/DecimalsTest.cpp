#include "TaskPageFixture.h"
#include "Typing.h"
#include "taskdb/Messages.h"
#include "tests/support/TestLocale.h"
#include "ui/TSolutForm.h"
#include "widgets/DataControls.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include <string>

namespace {

// A cost typed on the task page in the user's form: stored as its value, and shown in that form in the grid, in
// the grid's editor, in the totals beside the grids, on the solution page and in the task report. (Under a
// decimal-comma locale "12,5" was refused as no number, the editor showed "12.5" and the totals and the report's
// header "1.45" beside a table showing "12,5".)
struct DecimalsCase {
    const char* name;
    QLocale locale;
    const char* typed; // the cost of the one box
    const char* cell; // the cost as the grid, its editor and the report's rows show it
    const char* netCost; // the task's net cost, total and report header: the placed box's cost
    const char* volume; // the task's volume utilization
    const char* other; // the cost in the other convention, never shown
};

class DecimalsTest : public TaskPageTest, public ::testing::WithParamInterface<DecimalsCase> { };

// The task page's Print button into a PDF, read back as text with its blanks collapsed.
QString printedTaskReport(ui::TTasksForm* form, const QString& pdf)
{
    form->printerDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    form->PrintButtonClick();
    EXPECT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start(KELVARO_PDFTOTEXT, { "-layout", pdf, "-" });
    EXPECT_TRUE(text.waitForFinished(30000));
    return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

TEST_P(DecimalsTest, ATypedCostIsStoredAndShownInTheUsersFormEverywhere)
{
    const DecimalsCase& c = GetParam();
    ScopedLocale locale(c.locale);
    widgets::userSwitches().warnings = false;
    // One box of 100 x 100 x 100 in a container of 1200 x 240 x 240: 1.45 % of its volume.
    const int container = addContainer("C20", 1200, 240, 240);
    const int box = addBox("K1", 100, 100, 100, 10);
    addTask("Priced");
    addTaskContainer(container, 1);
    addTaskBox(box, 1);
    ASSERT_TRUE(showActive(form));
    script->take();

    widgets::DataGrid* grid = form->BoxesGrid;
    const QModelIndex cost = grid->model()->index(0, grid->gridModel()->columnOf("Cost"));
    grid->setFocus();
    grid->setCurrentIndex(cost);
    typeKeys(QString::fromUtf8(c.typed));
    pressKey(Qt::Key_Return);
    form->NameEdit->setFocus(); // leaving the grid posts the row
    QCoreApplication::processEvents();
    EXPECT_TRUE(script->empty()) << script->shown()[0].text.toStdString();
    ASSERT_TRUE(dm->tb.refresh());
    EXPECT_EQ(dm->tb.asFloat("Cost"), 12.5);

    EXPECT_EQ(grid->model()->data(cost).toString(), QString::fromUtf8(c.cell));
    grid->setFocus();
    grid->setCurrentIndex(cost);
    pressKey(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.cell));
    pressKey(Qt::Key_Escape);

    form->RunButtonClick();
    ASSERT_TRUE(solved());
    EXPECT_EQ(form->CostPck->text(), QString::fromUtf8(c.netCost));
    EXPECT_EQ(form->EffVol->text(), QString::fromUtf8(c.volume));

    // The solution page: the container's load cost and utilization.
    ui::TSolutForm* page = program->solutForm();
    ASSERT_NE(page, nullptr);
    const QAbstractItemModel* solut = page->SolutGrid->model();
    const auto solutText = [&](const char* field) {
        return solut->data(solut->index(0, page->SolutGrid->gridModel()->columnOf(field))).toString();
    };
    EXPECT_EQ(solutText("CostLoad"), QString::fromUtf8(c.cell));
    EXPECT_EQ(solutText("VolEff"), QString::fromUtf8(c.volume));

    const QString report = printedTaskReport(form, m_temp.filePath("task.pdf"));
    for (const QString& expected : { QStringLiteral("Vol.Util: %1 %").arg(QString::fromUtf8(c.volume)),
             QStringLiteral("Net Cost: %1").arg(QString::fromUtf8(c.netCost)),
             QStringLiteral("K1 %1 1 1").arg(QString::fromUtf8(c.cell)) })
        EXPECT_TRUE(report.contains(expected)) << expected.toStdString() << " in:\n" << report.toStdString();
    EXPECT_FALSE(report.contains(QString::fromUtf8(c.other))) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, DecimalsTest,
    ::testing::Values(DecimalsCase { "German", germanLocale(), "12,5", "12,5", "12,50", "1,45", "12.5" },
        DecimalsCase { "French", frenchLocale(), "12,5", "12,5", "12,50", "1,45", "12.5" },
        DecimalsCase { "C", QLocale::c(), "12.5", "12.5", "12.50", "1.45", "12,5" }),
    [](const ::testing::TestParamInfo<DecimalsCase>& p) { return std::string(p.param.name); });

// The grid shows a cost with at most two decimals, as the report prints it; its editor opens with the whole value,
// so that leaving it unchanged changes nothing.
TEST_F(TaskPageTest, TheGridShowsACostAsTheReportPrintsIt)
{
    ScopedLocale german(germanLocale());
    widgets::userSwitches().warnings = false;
    makeTask();
    ASSERT_TRUE(showActive(form));
    widgets::DataGrid* grid = form->ContsGrid;
    const QModelIndex cost = grid->model()->index(0, grid->gridModel()->columnOf("Cost"));
    grid->setFocus();
    grid->setCurrentIndex(cost);
    typeKeys("12,345");
    pressKey(Qt::Key_Return);
    form->NameEdit->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(script->empty()) << script->shown()[0].text.toStdString();
    EXPECT_EQ(grid->model()->data(cost).toString(), "12,35");
    grid->setFocus();
    grid->setCurrentIndex(cost);
    pressKey(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "12,345");
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(dm->tc.isEditing());

    const QString report = printedTaskReport(form, m_temp.filePath("task.pdf"));
    EXPECT_TRUE(report.contains("C20 12,35 2 ")) << report.toStdString();
}

// A number typed with the other convention's separator is refused with the message that says how to write it, in
// the language shown, and nothing is stored.
TEST_F(TaskPageTest, ACostWithAThousandsPointIsRefusedWithHowToWriteIt)
{
    ScopedLocale german(germanLocale());
    widgets::userSwitches().warnings = false;
    makeTask();
    lang::SetLanguage(true, lang::French);
    widgets::GridModel* model = form->ContsGrid->gridModel();
    EXPECT_FALSE(model->setData(model->index(0, model->columnOf("Cost")), QStringLiteral("1.500"), Qt::EditRole));
    const auto shown = script->take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, taskdb::decimalFormText(QString::fromUtf8("Coût")));
    EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8("«\u00A0,\u00A0»"))) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("1234,5."))) << shown[0].text.toStdString();
    dm->tc.cancel();
    EXPECT_TRUE(dm->tc.value("Cost").isNull());
}

// A huge cost typed into the task page: with an exponent ("1e39") it is refused with how to write a decimal, and a
// plain figure beyond what a Float keeps to the cent with the range; the largest taken shows whole, every column in
// sight on a page of 1000 pixels, well inside a 1280-pixel screen ("1e39" was taken, shown 39 digits wide and widened
// the page to 1056 pixels).
TEST_F(TaskPageTest, AHugeCostIsRefusedAndTheLargestShowsWhole)
{
    makeTask();
    ASSERT_TRUE(showActive(form));
    widgets::DataGrid* grid = form->ContsGrid;
    const int costColumn = grid->gridModel()->columnOf("Cost");
    const QModelIndex cost = grid->model()->index(0, costColumn);
    grid->setFocus();
    grid->setCurrentIndex(cost);
    typeKeys("1e39");
    pressKey(Qt::Key_Return);
    typeKeys("10000000000000");
    pressKey(Qt::Key_Return);
    const std::vector<QString> refusals = texts();
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0], taskdb::decimalFormText("Cost"));
    EXPECT_TRUE(refusals[1].startsWith("'Cost' must be a number from ")) << refusals[1].toStdString();
    typeKeys("9999999999999.99");
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Tab); // the row is stored as the cell is left
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(dm->tc.isEditing());
    EXPECT_EQ(dm->tc.asFloat("Cost"), 9999999999999.99);
    EXPECT_EQ(grid->model()->data(cost).toString(), "9999999999999.99");
    form->resize(1000, form->height());
    QCoreApplication::processEvents();
    EXPECT_GE(grid->columnWidth(costColumn), grid->neededWidth(1));
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    form->hide();
}

} // namespace
