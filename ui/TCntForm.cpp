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

std::vector<widgets::GridColumn> TCntForm::gridColumns(const LibraryTexts& t) const
{
    const char* fields[] = { "Avail", "Type", "Genus", "Mark", "Length", "Width", "Height", "Volume", "FillDir",
        "LoadWt", "TareWt", "NoseWt", "TailWt", "NoseDL", "TailDL", "Temp", "Descr" };
    const int widths[] = { 44, 150, 80, 40, 56, 56, 56, 64, 60, 64, 56, 56, 56, 56, 56, 44, 220 };
    std::vector<widgets::GridColumn> columns;
    for (int i = 0; i < 17; ++i) {
        widgets::GridColumn c;
        c.field = QString::fromLatin1(fields[i]);
        c.title = t.ContColumns.value(i);
        c.width = widths[i];
        columns.push_back(c);
    }
    columns[0].foreground = Qt::blue;
    columns[7].title = m_dm.VolumeUnitCaption;
    columns[10].visible = m_dm.Customize >= 1 && m_dm.Customize <= 3;
    return columns;
}

void TCntForm::applyTexts(const LibraryTexts& t) { setWindowTitle(t.ContTitle); }

} // namespace ui
