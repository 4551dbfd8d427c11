#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;

namespace taskdb {
class TDMForm;
}

namespace widgets {
class DataGrid;
class DbCheckBox;
} // namespace widgets

namespace ui {

class GridPairWidths;
class TDistrForm;
class TTasksForm;

// The solution page: the stored solution of the current task, container by container, with the box kinds
// and box positions of the selected container. Here the user fixes containers for the next run, opens the
// picture, prints the solution report and writes the solution files. Shown modally from the task page.
class TSolutForm : public QDialog {
    Q_OBJECT
public:
    TSolutForm(taskdb::TDMForm& dm, TTasksForm& tasks, TDistrForm& picture, QWidget* parent = nullptr);
    ~TSolutForm() override;

    QLabel *Label2, *Label3, *Label12, *GrossLabel;
    widgets::DbCheckBox* FixDBCheck;
    widgets::DataGrid *SolutGrid, *DistrGrid, *PositGrid;
    QGroupBox *GroupBox1, *GroupBox2;
    QLabel *Label4, *Label5, *Label7, *VolLabel1, *Label8, *Label9, *Label11, *VolLabel2;
    QLabel *TypeText, *LoadWtText, *ContVolumeText, *ContLHWText, *KindText, *WeightText, *BoxVolumeText, *BoxLHWText;
    QPushButton *ChartButton, *PrintButton, *FileButton, *CloseButton;

    // Shows the page modally.
    int ShowModal() { return exec(); }
    // The printer dialog of the print command; tests put their own in its place (false: cancelled).
    std::function<bool(QPrinter&)> printerDialog;

    void retranslate(int language);
    void fitTitles();

public slots:
    void ChartButtonClick();
    void PrintButtonClick();
    void FileButtonClick();
    // Every change of the fixed flag is stored at once, by mouse or by keyboard.
    void FixDBCheckClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_recaptionId = 0;
    void buildControls();
    void FormCreate();
    void FormShow();
    void FormResize();
    void refreshSelection();
    // Sizes the box kinds' grid to its columns; true when its width, and so the positions' width, changed.
    bool fitDistrGrid();

    taskdb::TDMForm& m_dm;
    TTasksForm& m_tasks;
    TDistrForm& m_picture;
    std::unique_ptr<GridPairWidths> m_gridWidths; // of the containers along the top and the box positions
};

} // namespace ui
