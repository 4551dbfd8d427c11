#pragma once

#include "ui/LibraryForm.h"

namespace ui {

// The container library: container types with their sizes, weights, axles and fill direction.
class TCntForm : public LibraryForm {
    Q_OBJECT
public:
    TCntForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, QWidget* parent = nullptr);

    void MoveButtonState() { updateCopyButton(); }
    void EditModeOn() { setEditMode(true); }
    void EditModeOff() { setEditMode(false); }

protected:
    std::vector<widgets::GridColumn> gridColumns(const LibraryTexts& texts) const override;
    void applyTexts(const LibraryTexts& texts) override;
};

} // namespace ui
