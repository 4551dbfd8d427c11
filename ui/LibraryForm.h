#pragma once

#include "taskdb/LibraryOps.h"
#include "widgets/DataControls.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QHBoxLayout;
class QPrinter;
class QPushButton;

namespace taskdb {
class TDMForm;
class TaskEvents;
class DataModuleUi;
} // namespace taskdb

namespace ui {

// Where a library window opens after a placement reset: beside the task page (page: its frame on the screen), from
// the page's anchor down. The container library's anchor is the Box Library button, the box library's the boxes
// grid: anchorY is the anchor's top on the screen, anchorTopInPage its top within the page. The screen is the
// available area; the result is clamped to it when the window is placed. A window shown before keeps the size it
// was closed at (kept, its frame), so that its buttons stay where the hand expects them; either way it is at least
// as wide as its grid needs to show every column (gridNeed, frame included), as far as the screen allows.
QRect libraryPlacement(taskdb::Library library, const QRect& page, int anchorY, int anchorTopInPage,
    const QRect& screen, const QSize& kept = {}, int gridNeed = 0);

// What the container library and the box library share: one grid over the library in two modes. In the
// quantity mode only the quantity, the temporary flag and the description can be typed, quantities go into
// the current task ("Copy to") or back to zero (Reset), and the library can be printed; in the edit mode
// the rows themselves are edited, inserted and deleted, and unused temporary rows can be cleared. The
// window always opens in the quantity mode.
class LibraryForm : public QDialog {
    Q_OBJECT
public:
    LibraryForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, taskdb::Library library,
        QWidget* parent);
    ~LibraryForm() override;

    bool editMode() const;
    // Explains a locked column when a key that edits (or a double click) reaches it.
    void MessEdit(int key);
    // Re-captions the window from the caption table of the language.
    void retranslate(int language);
    // The class name under which the caption tables list the window.
    QString windowClass() const;

    // Chooses the printer for Print; without it the print dialog asks. False cancels the print.
    std::function<bool(QPrinter&)> choosePrinter;
    // The control of the task page the window opens by (see libraryPlacement); without it, beside the parent.
    QPointer<QWidget> placementAnchor;

    // Controls, named as the window's components.
    widgets::DataGrid* DBGrid1 = nullptr;
    widgets::DbNavigator* DBNavigator1 = nullptr;
    widgets::DbEdit* NameDBEdit = nullptr;
    QPushButton *EditButton = nullptr, *ClearButton = nullptr, *ResetButton = nullptr, *MoveButton = nullptr,
                *CloseButton = nullptr;

protected:
    void setEditMode(bool on);
    void updateCopyButton();
    // The columns with their titles by position (empty titles before the first re-captioning).
    virtual std::vector<widgets::GridColumn> gridColumns(const QStringList& titles) const = 0;
    // The columns of the fields with their titles and widths; the quantity (column 0) in blue and the
    // volume titled with the volume unit.
    std::vector<widgets::GridColumn> libraryColumns(
        const std::vector<std::pair<const char*, int>>& fields, const QStringList& titles) const;
    virtual void activated() { }
    QHBoxLayout* buttonRow() const { return m_buttons; }

    void EditButtonClick();
    void ResetButtonClick();
    void MoveButtonClick();
    void ClearButtonClick();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

    taskdb::TDMForm& m_dm;
    taskdb::TaskEvents& m_events;
    taskdb::DataModuleUi& m_ui;
    const taskdb::Library m_library;

private:
    void applyModeColumns();
    void print();
    void firstPlacement();
    // The width of the window's frame that shows every column of the grid.
    int frameWidthForGrid() const;
    void widenForGrid();
    bool& firstShow() const;
    bool& editModeFlag() const;
    int helpContext() const;

    QHBoxLayout* m_buttons = nullptr;
    std::vector<int> m_recaptionIds;
    QSize m_closedSize; // the window's size when it was last closed; invalid before its first show
};

} // namespace ui
