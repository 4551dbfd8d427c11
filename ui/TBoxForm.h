#pragma once

#include "ui/LibraryForm.h"

#include <functional>

class QAction;
class QMenu;

namespace ui {

// The box library: box kinds with their sizes, weight and turn rules, and the entry to the box import from
// text files and the clipboard.
class TBoxForm : public LibraryForm {
    Q_OBJECT
public:
    TBoxForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, QWidget* parent = nullptr);

    void UpdateCopyButton() { updateCopyButton(); }
    void EnterLibraryEditMode() { setEditMode(true); }
    void EnterQuantityMode() { setEditMode(false); }

    // The import menu's check marks from the settings (values out of range show the defaults).
    void showImportSettings();
    void ImpButtonClick();
    void ImpPopFileClick();
    void ImpPopClipClick();

    // Chooses the file to import (empty: none); without it the file dialog asks, starting in "impbox".
    std::function<QString()> chooseImportFile;

    QPushButton* ImpButton = nullptr;
    QMenu* ImpPopup = nullptr;
    QAction *ImpPopAct = nullptr, *ImpPopFile = nullptr, *ImpPopClip = nullptr, *ImpPopOrder = nullptr,
            *ImpPopSeparat = nullptr, *ImpPopSep0 = nullptr, *ImpPopSep1 = nullptr, *ImpPopHead = nullptr;
    QAction* ImpPopOrd[4] = {};

protected:
    std::vector<widgets::GridColumn> gridColumns(const LibraryTexts& texts) const override;
    void applyTexts(const LibraryTexts& texts) override;
    void activated() override { showImportSettings(); }

private:
    void importDone(qint64 added);

    QString m_dialogTitle;
};

} // namespace ui
