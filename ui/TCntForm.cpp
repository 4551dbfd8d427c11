/*
 * Builds the container library window on the shared library form, supplying its own column list,
 * the rule for showing one column, and the window title. Captions are applied first, then the form
 * starts in quantity mode rather than library edit mode.
 */
#include "ui/TCntForm.h"

#include "lang/Texts.h"
#include "taskdb/DataModule.h"
#include "ui/LibraryTexts.h"

#include <QPushButton>

namespace ui {

TCntForm::TCntForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, QWidget* parent)
    : LibraryForm(dm, events, ui, taskdb::Library::Containers, parent)
{
    setObjectName(QStringLiteral("CntForm"));
    setMinimumSize(650, 225);
    retranslate(lang::Language());
    setEditMode(false);
}

// Seventeen container columns with their default widths, paired with the container column titles.
std::vector<widgets::GridColumn> TCntForm::gridColumns(const LibraryTexts& t) const
{
    std::vector<widgets::GridColumn> columns = libraryColumns(
        { { "Avail", 44 }, { "Type", 150 }, { "Genus", 80 }, { "Mark", 40 }, { "Length", 56 }, { "Width", 56 },
            { "Height", 56 }, { "Volume", 64 }, { "FillDir", 60 }, { "LoadWt", 64 }, { "TareWt", 56 }, { "NoseWt", 56 },
            { "TailWt", 56 }, { "NoseDL", 56 }, { "TailDL", 56 }, { "Temp", 44 }, { "Descr", 220 } },
        t.ContColumns);
    // The eleventh column of the list is shown only when Customize is 1, 2 or 3.
    columns[10].visible = m_dm.Customize >= 1 && m_dm.Customize <= 3;
    return columns;
}

void TCntForm::applyTexts(const LibraryTexts& t) { setWindowTitle(t.ContTitle); }

} // namespace ui
