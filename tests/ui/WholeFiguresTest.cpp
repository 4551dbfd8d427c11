#include "TaskPageFixture.h"

#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TSolutForm.h"
#include "widgets/DataControls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace {

// Figures and names of a furniture shipment, as long as they come: volumes of eight digits at the volume
// multiplier 1000 (5900 x 2350 x 2390 mm is 33137350), and type and kind names of the fields' 25 characters.
class WholeFiguresTest : public TaskPageTest {
protected:
    void SetUp() override
    {
        TaskPageTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(dm->VolMult, 1000);
        const int dry = addContainer("20' dry 5900", 5900, 2350, 2390, 28200);
        const int van = addContainer("Dry van 20ft Lyon-Basel 1", 5898, 2352, 2393, 28200);
        addContainer("40' high cube", 12032, 2352, 2698, 26500);
        const int large = addBox("Carton box extra large 25", 1200, 800, 800, 35);
        const int carton = addBox("Carton 600x400x400 brown", 600, 400, 400, 20);
        const int washer = addBox("Washing machine", 600, 600, 850, 72);
        const int sofa = addBox("Sofa 3-seat", 2000, 900, 800, 95);
        addTask("Lyon furniture");
        addTaskContainer(dry, 1);
        addTaskContainer(van, 1);
        addTaskBox(large, 12);
        addTaskBox(carton, 30);
        addTaskBox(washer, 6);
        addTaskBox(sofa, 4);
        form->show();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        TaskPageTest::TearDown();
    }

    // The cells whose text the grid would cut ("..."), as "title: text".
    static std::vector<std::string> cutCells(const widgets::DataGrid& grid)
    {
        std::vector<std::string> cut;
        const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
        const QFontMetrics metrics(grid.font());
        const QAbstractItemModel* model = grid.model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid.isColumnHidden(column))
                continue;
            const int room = grid.columnWidth(column) - margin;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->data(model->index(row, column)).toString();
                if (metrics.elidedText(text, Qt::ElideRight, room) != text)
                    cut.push_back((model->headerData(column, Qt::Horizontal).toString() + QStringLiteral(": ") + text)
                                      .toStdString());
            }
        }
        return cut;
    }

    // Shows the window at the size and checks every grid of it in the language.
    static void expectWhole(QWidget* window, QSize size, int language)
    {
        window->show();
        window->resize(size);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        for (const widgets::DataGrid* grid : window->findChildren<widgets::DataGrid*>()) {
            if (!grid->isVisibleTo(window))
                continue;
            EXPECT_EQ(cutCells(*grid), std::vector<std::string>())
                << window->objectName().toStdString() << " " << grid->objectName().toStdString() << " at "
                << size.width() << "x" << size.height() << " in language " << language;
        }
    }

    // Every column of the window's grids in sight side by side: none lies beyond the grid's right edge, to be
    // scrolled to.
    static void expectInSight(QWidget* window, QSize size, int language)
    {
        for (const widgets::DataGrid* grid : window->findChildren<widgets::DataGrid*>()) {
            if (grid->window() != window)
                continue;
            EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width())
                << window->objectName().toStdString() << " " << grid->objectName().toStdString() << " at "
                << size.width() << "x" << size.height() << " in language " << language;
        }
    }

    static constexpr int kLanguages[] = { lang::English, lang::French, lang::Italian, lang::Spanish };
};

TEST_F(WholeFiguresTest, TaskPageAndLibrariesShowEveryFigureAndName)
{
    auto* containers = form->findChild<ui::TCntForm*>();
    auto* boxes = form->findChild<ui::TBoxForm*>();
    ASSERT_TRUE(containers && boxes);
    for (int language : kLanguages) {
        lang::SetLanguage(true, language);
        for (QSize size : { QSize(780, 557), form->minimumSize() })
            expectWhole(form, size, language);
        // Opened at its first size, the page widens to show its grids' columns side by side (narrowed by hand
        // to its minimum, the grids scroll sideways). The offscreen screen is 800 wide: the page opens partly left
        // of it to have the room.
        const QRect room = form->screen()->availableGeometry();
        const auto openAt = [&](int x) {
            form->hide();
            form->resize(780, 557);
            form->move(x, room.top());
            form->show();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        openAt(room.left() - 400);
        EXPECT_GT(form->width(), 780);
        expectInSight(form, QSize(780, 557), language);
        // Narrowed by hand, the page stays so when its grids fit their columns again (as after typing).
        form->resize(form->minimumSize());
        QCoreApplication::processEvents();
        const int narrowed = form->width();
        for (auto* grid : form->findChildren<widgets::DataGrid*>())
            grid->fitColumns();
        QCoreApplication::processEvents();
        EXPECT_EQ(form->width(), narrowed) << "language " << language;
        // Near the screen's right edge it widens only as far as the edge.
        openAt(room.right() - 790);
        EXPECT_LE(form->frameGeometry().right(), room.right()) << "language " << language;
        for (QSize size : { QSize(798, 420), containers->minimumSize() })
            expectWhole(containers, size, language);
        containers->hide();
        for (QSize size : { QSize(798, 520), boxes->minimumSize() })
            expectWhole(boxes, size, language);
        boxes->hide();
    }
}

// The solution page at its design size and at its minimum 650 x 470: every figure and name in its grids, and
// every value of the selected container and box, whole and at full height; the top grid keeps its height.
TEST_F(WholeFiguresTest, SolutionPageShowsEveryFigureNameAndValue)
{
    form->RunButtonClick();
    ASSERT_TRUE(solved()) << (script->empty() ? "" : script->shown()[0].text.toStdString());
    ui::TSolutForm* page = program->solutForm();
    // The longest kind name is the selected box.
    ASSERT_TRUE(dm->distr.locate({ "Kind" }, { "Carton box extra large 25" }));
    const QList<QLabel*> values { page->TypeText, page->LoadWtText, page->ContVolumeText, page->ContLHWText,
        page->KindText, page->WeightText, page->BoxVolumeText, page->BoxLHWText };
    int topGridHeight = -1;
    for (int language : kLanguages) {
        lang::SetLanguage(true, language);
        for (QSize size : { QSize(880, 600), page->minimumSize() }) {
            expectWhole(page, size, language);
            for (const QLabel* value : values) {
                EXPECT_GE(value->height(), value->minimumSizeHint().height())
                    << value->objectName().toStdString() << " at " << size.width() << "x" << size.height();
                EXPECT_GE(value->contentsRect().width(), value->fontMetrics().horizontalAdvance(value->text()))
                    << value->objectName().toStdString() << " " << value->text().toStdString();
            }
            if (topGridHeight < 0)
                topGridHeight = page->SolutGrid->height();
            EXPECT_EQ(page->SolutGrid->height(), topGridHeight) << size.width() << "x" << size.height();
        }
    }
    EXPECT_EQ(page->ContLHWText->text().split(QStringLiteral("  ")).size(), 3);
}

} // namespace
