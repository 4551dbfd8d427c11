#pragma once

#include "present/Palette.h"
#include "taskdb/SettingsFile.h"

#include <QLabel>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QSlider;

namespace taskdb {
class TDMForm;
}

namespace ui {

class TDistrForm;

// A label that resets its group of tracks when clicked.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The view-point options: a small tool window beside the picture whose tracks set the picture's view
// state (angles, perspective, size, shift, the cut window, gaps, lines and colours). It exists from
// start-up, before the picture window; until the picture window is attached (setPicture) a track only
// moves, and nothing is drawn.
class TTuneForm : public QWidget {
    Q_OBJECT
public:
    explicit TTuneForm(taskdb::TDMForm& dm, QWidget* parent = nullptr);
    ~TTuneForm() override;

    void setPicture(TDistrForm* picture) { m_picture = picture; }

    QSlider *AngXTrack, *AngYTrack, *ViewZTrack, *MagnTrack, *ShiftTrack;
    QSlider *LoadXTrack, *LoadX0Track, *LoadYTrack, *LoadY0Track, *LoadZTrack, *LoadZ0Track;
    QSlider *SpaceTrack, *LineTrack, *PalettTrack, *BrightTrack, *BackGrTrack;
    QCheckBox* MarkKindCheck;
    QPushButton *FrontBut, *BackBut, *LeftBut, *RightBut, *TopBut, *BotBut, *NormBut, *CloseBut;
    ClickLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
        *Label12, *Label13;

    // All: the whole look back to normal; always: no shift, normal size, the whole load shown.
    void NormalTracks(bool all);
    void NormLoadTracks();
    // Every position into the picture's view state, without drawing.
    void ScreenTracks();
    // The angle tracks follow the picture's angles (moving them redraws).
    void CorrectAnglTracks();
    present::LookTracks lookTracks() const;

    // The saved look: applied at the picture window's creation (when one was saved), taken at exit.
    void applyViewSettings(const taskdb::PictureViewSettings& saved);
    taskdb::PictureViewSettings viewSettings() const;

    void retranslate(int language);

public slots:
    void FrontButClick() { exactView(0, 0); }
    void BackButClick() { exactView(180, 0); }
    void LeftButClick() { exactView(90, 0); }
    void RightButClick() { exactView(-90, 0); }
    void TopButClick() { exactView(0, 90); }
    void BotButClick() { exactView(0, -90); }
    void NormButClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void exactView(int angX, int angY);
    // Stops the picture's rotation; true when it was running (the button then does only that).
    bool stopRotation();
    void resetColors();
    void angleChanged();
    void lookChanged();
    void loadChanged(QSlider* moved, QSlider* upper, QSlider* lower);
    void redraw();

    taskdb::TDMForm& m_dm;
    TDistrForm* m_picture = nullptr;
};

} // namespace ui
