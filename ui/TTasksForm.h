#pragma once

#include "taskdb/DataModuleUi.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QVBoxLayout;

namespace taskdb {
class TDMForm;
class TaskEvents;
class SolverGlue;
} // namespace taskdb

namespace widgets {
class DataGrid;
class DbCheckBox;
class DbEdit;
class DbNavigator;
class DialogUi;
class TWaitForm;
class UpDown;
} // namespace widgets

namespace ui {

class ShutdownSequence;
class GridPairWidths;

// The task page: the main window. It shows the current task of the active database with its container and
// box rows, the totals, the turn rules and stacking options, and leads to every other window.
class TTasksForm : public QWidget {
    Q_OBJECT
public:
    TTasksForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::SolverGlue& glue, widgets::DialogUi& ui,
        widgets::TWaitForm& wait, QWidget* parent = nullptr);
    ~TTasksForm() override;

    // A request from outside to end the program (log-out, kill): every window in the way is closed as Esc
    // closes it, a run is stopped as Esc stops it, and then the page closes the normal way and the program
    // ends.
    void terminate();

    // Controls, named as the handlers and the other windows know them.
    widgets::DbNavigator* TasksNavigator;
    widgets::DbEdit* NameEdit;
    widgets::DbEdit* DescrEdit;
    widgets::DbEdit* DateEdit;
    QLabel* TaskDBText;
    widgets::DbNavigator* ContsNavigator;
    widgets::DataGrid* ContsGrid;
    widgets::DbNavigator* BoxesNavigator;
    widgets::DataGrid* BoxesGrid;
    widgets::DbCheckBox* DBCheckDflt;
    widgets::DbCheckBox* DBCheckSide;
    widgets::DbCheckBox* DBCheckBack;
    widgets::DbCheckBox* DBCheckTurn;
    QCheckBox* CheckFloor;
    QCheckBox* CheckLength;
    QLineEdit *AvlNmb, *AvlWgt, *AvlVol, *UsdNmb, *UsdWgt, *UsdVol;
    QLineEdit *TotNmb, *TotWgt, *TotVol, *LftNmb, *LftWgt, *LftVol;
    QLineEdit *EffWgt, *EffVol, *CostPck;
    QLineEdit* VolMltEdit;
    widgets::UpDown* VolMltUp;
    QPushButton *RunButton, *ResultButton, *ViewButton, *TaskButton;
    QPushButton *ContsButton, *BoxesButton, *PrintButton, *OptButton, *ExitButton, *HelpButton;
    QLabel* ExchLabel;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
        *Label12, *Label13, *Label14, *Label15, *Label19, *VolLabel1, *VolLabel2;
    QMenu* HelpPopup;
    QAction *HelpPop, *AboutPop, *EnglishPop, *FrenchPop, *GermanPop, *ItalianPop, *SpanishPop, *ResetPop, *AcknowPop;
    QMenu* LangPop;

    // State methods.
    void CurrSolutState();
    void TasksControls(bool enabled);
    void SolutControls(bool solved);
    void CurrDfltTurns(bool defltOn);
    void NewFileNameCaption();
    void ValidNameEdit();
    void UpdateVolMult();
    void RefreshDataTables();
    void ResetFormPlacementFlags();
    // The label naming the Export or Import database while one of them is active; the database switch
    // calls it after every change.
    void ShowActiveDatabase();
    void showTotals(const taskdb::TaskTotals& totals);
    // Why a key or double click cannot change what is under the cursor; source is the grid that had it.
    void GridEditKeyCheck(int key, widgets::DataGrid* source);
    // Rebuilds the solver's result plan from the stored solution; false (after telling the user) when not.
    bool UpdatePositTT();
    void PlaceWaitForm();

    void ShowNoPrinterMessage();
    // Every caption, hint and column title in the language (0 English, 1 French, 3 Italian, 4 Spanish).
    void retranslate(int language);

    // The printer dialog of the print command; tests put their own in its place (false: cancelled).
    std::function<bool(QPrinter&)> printerDialog;

public slots:
    void RunButtonClick();
    void ResultButtonClick();
    void ViewButtonClick();
    void TaskButtonClick();
    void PrintButtonClick();
    void ExitButtonClick();
    void ContsButtonClick() { emit containerLibraryRequested(); }
    void BoxesButtonClick() { emit boxLibraryRequested(); }
    void OptButtonClick() { emit settingsRequested(); }
    void HelpButtonClick();
    void VolMltUpClick();
    void CheckFloorMouseUp();
    void CheckLengthMouseUp();
    void DBCheckDfltMouseUp();

signals:
    // The program connects the other windows here; each shows its window (modally where it is modal).
    void containerLibraryRequested();
    void boxLibraryRequested();
    void settingsRequested();
    void solutionRequested();
    void pictureRequested();
    void taskChooserRequested(const QPoint& topLeft);
    void aboutRequested();
    void acknowledgementsRequested();
    // The main window closes: the settings window closes with it.
    void closingSettings();
    // The main window closes: the windows that go with it and would stay up by themselves (the help) close too.
    void closing();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page is built area by area, each function making its controls and their layout; the left side's grids
    // go into the column they are given.
    void buildControls();
    QGridLayout* buildTaskRows();
    void buildContainersGrid(QVBoxLayout& left);
    void buildBoxesGrid(QVBoxLayout& left);
    void connectTaskGrid(widgets::DataGrid* grid, widgets::DbNavigator* navigator);
    QGridLayout* buildTotals();
    QHBoxLayout* buildVolumeMultiplier();
    QGridLayout* buildRules();
    QGridLayout* buildCommands();
    QPushButton* commandButton(const char* name, void (TTasksForm::*click)());
    void buildHelpMenu();
    void layOutPage(QVBoxLayout* left, QVBoxLayout* right);
    void setTabOrderAsThePageReads();
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    void FormClose();
    void FormResize();
    // Solve clears a solved task's solution and solves an unsolved task, once the edits under way are stored.
    void runCommand();
    bool storePendingEdits();
    void clearSolution();
    void solveTask();
    // The solver's plan is the current task's, rebuilt from the stored solution when it was another's; false
    // (after telling the user) when it cannot be rebuilt.
    bool currentPlanReady();
    void applyLanguage(int language);
    void afterLanguage(int language);
    void storeFloorAndLength();
    void NameEditExit();
    void DescrEditExit();

    taskdb::TDMForm& m_dm;
    taskdb::TaskEvents& m_events;
    taskdb::SolverGlue& m_glue;
    widgets::DialogUi& m_ui;
    widgets::TWaitForm& m_wait;
    QActionGroup* m_langGroup = nullptr;
    std::vector<int> m_recaptionIds;
    bool m_shown = false;
    bool m_inDeactivate = false;
    std::unique_ptr<GridPairWidths> m_gridWidths;
    std::unique_ptr<ShutdownSequence> m_shutdown;
};

} // namespace ui
