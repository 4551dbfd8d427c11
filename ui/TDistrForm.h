#pragma once

#include "present/LoadOrder.h"
#include "present/PictureScene.h"
#include "present/ViewState.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;
class QPrinter;
class QPushButton;
class QTimer;

namespace solver {
struct LoadPlan;
struct TaskArrays;
} // namespace solver

namespace taskdb {
class TDMForm;
class SolverGlue;
} // namespace taskdb

namespace ui {

class TTuneForm;

// The picture itself: shows the bitmap the picture window drew last, so that uncovering the window repaints
// without drawing the scene again. Mouse presses go to the picture window.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent);
    // Made once at its largest size; every window size within the limits draws on a part of it.
    QImage bitmap;

signals:
    void pressed(Qt::MouseButton button, const QPoint& at);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The picture window: the rotating wireframe picture of the current solution, or its volume/weight chart.
// It owns the view state; the view-point window sets most of it. Shown modally from the task page and the
// solution page once the solver's result plan holds the shown task's plan.
class TDistrForm : public QDialog {
    Q_OBJECT
public:
    TDistrForm(taskdb::TDMForm& dm, taskdb::SolverGlue& glue, TTuneForm& tune, QWidget* parent = nullptr);
    ~TDistrForm() override;

    present::ViewState& view() { return m_view; }
    const present::ScenePicks& picks() const { return m_picks; }

    QWidget* Panel1;
    PictureBox* Image1;
    QPushButton *OneButton, *MinButton, *PlsButton, *FillButton, *SumButton;
    QPushButton *PrevButton, *SingleButton, *NextButton;
    QPushButton *UpButton, *LeftButton, *CentrButton, *RightButton, *DownButton;
    QPushButton *TuneButton, *PrintButton, *DiagButton, *CloseButton;
    QLabel *Label1, *Label3;
    QTimer* Timer1; // rotation
    QTimer* Timer2; // loading sequence

    // Computes the picture (or the chart in chart mode) into the bitmap and repaints it.
    void DrawScene();
    void StopRotation();
    void StopSequenceTimer();
    void Timer1State();
    void UpdateAngles();
    void EnableViewButtons(bool on);
    void EnableSequenceButtons(bool on);
    void SetNavCaptions();
    void ApplyViewMode();
    void ApplyScreenLook();
    void ApplyPrintLook();
    // The kind colours and text colours for the view's brightness, background and palette.
    void rebuildPalette();
    // A Load track moved: the sequence stops and the whole container is shown.
    void showWholeContainer();
    bool rotating() const;
    void toggleTune();
    void closeTune();
    // The picture's hint as it stands (shown as the picture's tooltip while hints are on).
    QString pictureHint() const { return m_hint; }
    // Clicks on the picture at a point of the picture.
    void pictureClicked(Qt::MouseButton button, const QPoint& at);

    // Shows the window modally.
    int ShowModal() { return exec(); }
    // The printer dialog of the print command; tests put their own in its place (false: cancelled).
    std::function<bool(QPrinter&)> printerDialog;

    void retranslate(int language);
    void modeCaptions();
    void fitButtons();

public slots:
    void Timer1Timer();
    void Timer2Timer();
    void RightButtonClick();
    void LeftButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void CentrButtonClick();
    void SingleButtonClick();
    void NextButtonClick();
    void PrevButtonClick();
    void OneButtonClick();
    void MinButtonClick();
    void PlsButtonClick();
    void SumButtonClick();
    void FillButtonClick();
    void DiagButtonClick();
    void TuneButtonClick() { toggleTune(); }
    void PrintButtonClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void FormShow();
    void FormClose();
    void showContainer(int contNo);
    void setPictureHint(const QString& hint);
    void updatePictureHints();
    QString boxHint(int boxNo) const;
    const solver::LoadPlan& plan() const;
    solver::TaskArrays& task() const;
    int boxLoadOfCurrent() const;

    taskdb::TDMForm& m_dm;
    taskdb::SolverGlue& m_glue;
    TTuneForm& m_tune;
    present::ViewState m_view;
    present::LoadOrder m_order;
    present::ScenePicks m_picks;
    QString m_hint;
    // False until the first show has built the loading order: nothing is drawn before.
    bool m_ready = false;
    int m_recaptionId = 0;
};

} // namespace ui
