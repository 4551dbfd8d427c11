#include "TaskPageFixture.h"

#include "taskdb/OptSettings.h"
#include "ui/TBoxForm.h"
#include "ui/TCntForm.h"
#include "ui/TOptForm.h"
#include "widgets/DataControls.h"
#include "widgets/DialogUi.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

// A refusal names a field or a setting as the user sees it in the language shown: by the title of the grid
// column or the caption of the settings row, never by the stored English name.
class RefusalNamesTest;

struct Refusal {
    QString shown; // the message box's text
    QString caption; // what the user sees over the field or beside the setting
};

struct RefusalCase {
    const char* name;
    const char* storedName; // the English name the message must not show in another language
    std::function<Refusal(RefusalNamesTest&)> refuse;
};

class RefusalNamesTest : public TaskPageTest, public ::testing::WithParamInterface<RefusalCase> {
public:
    using TaskPageTest::dm;
    using TaskPageTest::form;
    using TaskPageTest::program;

    void SetUp() override
    {
        TaskPageTest::SetUp();
        makeTask();
        widgets::userSwitches().warnings = false;
    }
    void TearDown() override
    {
        lang::SetLanguage(true, lang::English);
        TaskPageTest::TearDown();
    }

    QString lastShown()
    {
        const std::vector<widgets::MessageBoxScript::Shown> boxes = script->take();
        return boxes.empty() ? QString() : boxes.back().text;
    }

    // Types a value into the first row's cell of a field, as the grid's editor hands it over.
    Refusal typeInto(widgets::DataGrid* grid, const char* field, const QString& value)
    {
        QString title;
        for (const widgets::GridColumn& c : grid->columns()) {
            if (c.field == QLatin1String(field))
                title = c.title;
        }
        EXPECT_FALSE(title.isEmpty()) << field;
        widgets::GridModel* model = grid->gridModel();
        EXPECT_FALSE(model->setData(model->index(0, model->columnOf(QLatin1String(field))), value, Qt::EditRole));
        grid->dataset().cancel();
        return { lastShown(), title.trimmed() };
    }

    static widgets::DataGrid* inEditMode(ui::LibraryForm* library)
    {
        library->show();
        if (!library->editMode())
            library->EditButton->click();
        return library->DBGrid1;
    }

    QString settingLabel(const char* name)
    {
        return program->optForm()->findChild<QLabel*>(QLatin1String(name))->text().trimmed();
    }
};

TEST_P(RefusalNamesTest, NamesWhatTheUserSees)
{
    for (int language : { lang::English, lang::French, lang::Italian, lang::Spanish }) {
        SCOPED_TRACE(language);
        lang::SetLanguage(true, language);
        script->take();
        const Refusal r = GetParam().refuse(*this);
        EXPECT_TRUE(r.shown.contains(r.caption)) << r.shown.toStdString() << " | " << r.caption.toStdString();
        if (!r.caption.contains(QLatin1String(GetParam().storedName))) {
            EXPECT_FALSE(r.shown.contains(QLatin1String(GetParam().storedName))) << r.shown.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalNamesTest,
    ::testing::Values(RefusalCase { "BoxLibraryLengthNotANumber", "Length",
                          [](RefusalNamesTest& test) {
                              return test.typeInto(test.inEditMode(test.program->boxForm()), "Length", "abc");
                          } },
        RefusalCase { "ContainerLibraryLoadWtOutOfRange", "LoadWt",
            [](RefusalNamesTest& test) {
                return test.typeInto(test.inEditMode(test.program->cntForm()), "LoadWt", "99999999999");
            } },
        RefusalCase { "TaskPageAvailNotANumber", "Avail",
            [](RefusalNamesTest& test) { return test.typeInto(test.form->ContsGrid, "Avail", "some"); } },
        RefusalCase { "TaskPageBoxCostNotANumber", "Cost",
            [](RefusalNamesTest& test) { return test.typeInto(test.form->BoxesGrid, "Cost", "cheap"); } },
        // A new library row posted without its name.
        RefusalCase { "ContainerLibraryTypeRequired", "Type",
            [](RefusalNamesTest& test) {
                widgets::DataGrid* grid = test.inEditMode(test.program->cntForm());
                taskdb::Dataset& conts = grid->dataset();
                EXPECT_TRUE(conts.append());
                conts.setValue("Length", 100);
                conts.setValue("Width", 100);
                conts.setValue("Height", 100);
                EXPECT_FALSE(widgets::postIfModified(conts, grid));
                conts.cancel();
                return Refusal { test.lastShown(), grid->columns()[1].title.trimmed() };
            } },
        // A run setting out of range refuses the run, naming the settings row.
        RefusalCase { "RunTimeLimitOutOfRange", "Time Limit",
            [](RefusalNamesTest& test) {
                test.dm->ActiveOpt.Time = -1;
                test.form->RunButtonClick();
                test.dm->ActiveOpt.Time = 5;
                return Refusal { test.lastShown(), test.settingLabel("Label4") };
            } },
        RefusalCase { "ActiveIntensityOutOfRange", "Intensity",
            [](RefusalNamesTest& test) {
                EXPECT_FALSE(taskdb::setActiveSetting(
                    test.dm->ActiveOpt, taskdb::OptRow::Intens, 99, test.program->programUi()));
                return Refusal { test.lastShown(), test.settingLabel("Label3") };
            } }),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

} // namespace
