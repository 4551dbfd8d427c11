/*
 * Builds the view-point tool window and ties it to the picture window. It has sixteen tracks and a
 * check box, each in a labelled row, with the cut-window tracks paired per axis, and below them a
 * block of fixed-view buttons. Every track change goes to one of three handlers (angles, look or
 * load cut). Each writes into the attached picture's view state and then redraws or re-fits it,
 * and does nothing while no picture has been set. Clicking a row's label returns that row's group
 * of tracks to its start values. applyViewSettings and viewSettings carry the look between the
 * tracks and the settings file, and showEvent places the window beside the picture the first time
 * it is shown.
 */
#include "ui/TTuneForm.h"

#include "lang/Texts.h"
#include "present/ViewState.h"
#include "taskdb/DataModule.h"
#include "ui/Recaption.h"
#include "ui/TDistrForm.h"
#include "ui/WindowParts.h"
#include "widgets/HelpFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

namespace ui {

namespace {

    // The help context the constructor registers the window under.
    constexpr int kHelpContext = 7;

    // Makes a horizontal slider child, named so the captions and the rest of the program can find
    // it, with its range, start value, arrow-key step (line) and page step. The value is set after
    // the range, so a start value inside the range is kept exactly and is not clamped against the
    // default 0..99.
    QSlider* makeTrack(QWidget* parent, const char* name, int min, int max, int value, int line, int page)
    {
        auto* track = new QSlider(Qt::Horizontal, parent);
        track->setObjectName(QLatin1String(name));
        track->setRange(min, max);
        track->setValue(value);
        track->setSingleStep(line);
        track->setPageStep(page);
        return track;
    }

    // Whole tenths of a degree to a track position, truncating towards zero.
    int trackOfAngle(std::int32_t tenths) { return int(tenths / 10); }

} // namespace

// The base handling runs first. Only a left press emits clicked, so right and middle clicks leave
// the tracks alone, and the reset happens on press rather than on release.
void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

// Qt::Tool makes this a tool window over its parent. The controls exist before the captions of the
// current language are applied to them.
TTuneForm::TTuneForm(taskdb::TDMForm& dm, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_dm(dm)
{
    setObjectName("TuneForm");
    widgets::setHelpContext(this, kHelpContext);
    buildControls();
    recaption::addWindow(QStringLiteral("TTuneForm"), this);
    retranslate(lang::Language());
}

TTuneForm::~TTuneForm() = default;

void TTuneForm::buildControls()
{
    // The angle tracks run from -180 to 180 in whole degrees, and angleChanged scales them by 10
    // into the view's tenths. For example, AngX at 90 puts AngleX 900 tenths past CentreX.
    AngXTrack = makeTrack(this, "AngXTrack", -180, 180, 0, 3, 15);
    AngYTrack = makeTrack(this, "AngYTrack", -180, 180, 0, 3, 15);
    // ViewZ and Magn start at 30, the value that their labels and NormalTracks return them to.
    ViewZTrack = makeTrack(this, "ViewZTrack", 0, 100, 30, 2, 10);
    MagnTrack = makeTrack(this, "MagnTrack", 0, 100, 30, 2, 10);
    ShiftTrack = makeTrack(this, "ShiftTrack", -100, 100, 0, 2, 15);
    // The upper tracks start at 100 and the lower ones at 0, so the whole load is shown at first.
    // loadChanged keeps each lower track at or below its upper one.
    LoadXTrack = makeTrack(this, "LoadXTrack", 0, 100, 100, 1, 10);
    LoadX0Track = makeTrack(this, "LoadX0Track", 0, 100, 0, 1, 10);
    LoadYTrack = makeTrack(this, "LoadYTrack", 0, 100, 100, 1, 10);
    LoadY0Track = makeTrack(this, "LoadY0Track", 0, 100, 0, 1, 10);
    LoadZTrack = makeTrack(this, "LoadZTrack", 0, 100, 100, 1, 10);
    LoadZ0Track = makeTrack(this, "LoadZ0Track", 0, 100, 0, 1, 10);
    SpaceTrack = makeTrack(this, "SpaceTrack", 0, 12, 2, 1, 2);
    LineTrack = makeTrack(this, "LineTrack", 0, 4, 1, 1, 1);
    PalettTrack = makeTrack(this, "PalettTrack", 0, 8, 0, 1, 2);
    // Brightness starts at the track's maximum. lookChanged turns it into (maximum - value) * 2,
    // so the start position gives 0.
    BrightTrack = makeTrack(this, "BrightTrack", 0, present::BrightTrackMax, present::BrightTrackMax, 1, 2);
    BackGrTrack = makeTrack(this, "BackGrTrack", 0, 16, 2, 1, 2);
    MarkKindCheck = new QCheckBox(this);
    MarkKindCheck->setObjectName("MarkKindCheck");

    // Each label gets a pointing-hand cursor, since clicking it resets its row.
    auto label = [this](const char* name) {
        auto* l = namedChild<ClickLabel>(this, name);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label4 = label("Label4");
    Label5 = label("Label5");
    Label6 = label("Label6");
    Label7 = label("Label7");
    Label8 = label("Label8");
    Label9 = label("Label9");
    Label10 = label("Label10");
    Label11 = label("Label11");
    Label12 = label("Label12");
    Label13 = label("Label13");

    auto button = [this](const char* name) { return plainButton(this, name); };
    FrontBut = button("FrontBut");
    BackBut = button("BackBut");
    LeftBut = button("LeftBut");
    RightBut = button("RightBut");
    TopBut = button("TopBut");
    BotBut = button("BotBut");
    NormBut = button("NormBut");
    CloseBut = button("CloseBut");

    // Three columns: the label, then either one track spanning columns 1-2, or the lower track
    // (X0, Y0, Z0) in column 1 beside the upper one in column 2.
    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](QLabel* l, QWidget* a, QWidget* b = nullptr) {
        grid->addWidget(l, row, 0);
        if (b) {
            grid->addWidget(a, row, 1);
            grid->addWidget(b, row, 2);
        } else {
            grid->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    addRow(Label1, AngXTrack);
    addRow(Label2, AngYTrack);
    addRow(Label3, ViewZTrack);
    addRow(Label4, MagnTrack);
    addRow(Label5, ShiftTrack);
    addRow(Label6, LoadX0Track, LoadXTrack);
    addRow(Label7, LoadY0Track, LoadYTrack);
    addRow(Label8, LoadZ0Track, LoadZTrack);
    addRow(Label9, SpaceTrack);
    addRow(Label10, LineTrack);
    addRow(Label11, PalettTrack);
    addRow(Label12, BrightTrack);
    addRow(Label13, BackGrTrack);
    // The check box sits under the tracks, spanning both track columns.
    grid->addWidget(MarkKindCheck, row++, 1, 1, 2);

    // Two rows of four: front, top, left and normal above back, bottom, right and close.
    auto* views = new QGridLayout;
    views->addWidget(FrontBut, 0, 0);
    views->addWidget(TopBut, 0, 1);
    views->addWidget(LeftBut, 0, 2);
    views->addWidget(NormBut, 0, 3);
    views->addWidget(BackBut, 1, 0);
    views->addWidget(BotBut, 1, 1);
    views->addWidget(RightBut, 1, 2);
    views->addWidget(CloseBut, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(views);
    setFixedWidth(300);

    // The angle tracks only set the angles and redraw. The look tracks go through lookChanged,
    // which rewrites every look field and rebuilds the palette.
    for (QSlider* t : { AngXTrack, AngYTrack })
        connect(t, &QSlider::valueChanged, this, &TTuneForm::angleChanged);
    for (QSlider* t : { ViewZTrack, MagnTrack, ShiftTrack, SpaceTrack })
        connect(t, &QSlider::valueChanged, this, &TTuneForm::lookChanged);
    for (QSlider* t : { LineTrack, PalettTrack, BrightTrack, BackGrTrack })
        connect(t, &QSlider::valueChanged, this, &TTuneForm::lookChanged);
    // clicked fires only on a user click, not on setChecked. For that reason NormalTracks calls
    // lookChanged itself after unchecking.
    connect(MarkKindCheck, &QCheckBox::clicked, this, &TTuneForm::lookChanged);
    // Each lambda passes which track of the pair moved, so loadChanged knows which of the two to
    // push.
    const std::pair<QSlider*, QSlider*> pairs[]
        = { { LoadXTrack, LoadX0Track }, { LoadYTrack, LoadY0Track }, { LoadZTrack, LoadZ0Track } };
    for (auto [upper, lower] : pairs) {
        connect(upper, &QSlider::valueChanged, this, [=, this] { loadChanged(upper, upper, lower); });
        connect(lower, &QSlider::valueChanged, this, [=, this] { loadChanged(lower, upper, lower); });
    }
    // Taking hold of an angle track stops the rotation, or the next tick would move it away again.
    for (QSlider* t : { AngXTrack, AngYTrack }) {
        // Focus arriving by keyboard is caught by the event filter too, so keyboard use of an
        // angle track also stops the rotation.
        connect(t, &QSlider::sliderPressed, this, [this] { stopRotation(); });
        t->installEventFilter(this);
    }

    connect(Label1, &ClickLabel::clicked, this, [this] {
        AngXTrack->setValue(0);
        AngYTrack->setValue(0);
    });
    // Signal to signal: a click on Label2 re-emits Label1's clicked, so either label resets both
    // angles.
    connect(Label2, &ClickLabel::clicked, Label1, &ClickLabel::clicked);
    connect(Label3, &ClickLabel::clicked, this, [this] { ViewZTrack->setValue(30); });
    connect(Label4, &ClickLabel::clicked, this, [this] { MagnTrack->setValue(30); });
    connect(Label5, &ClickLabel::clicked, this, [this] { ShiftTrack->setValue(0); });
    // Any of the three cut labels resets all three axes, not just its own.
    for (ClickLabel* l : { Label6, Label7, Label8 })
        connect(l, &ClickLabel::clicked, this, &TTuneForm::NormLoadTracks);
    connect(Label9, &ClickLabel::clicked, this, [this] { SpaceTrack->setValue(2); });
    connect(Label10, &ClickLabel::clicked, this, [this] { LineTrack->setValue(1); });
    // The palette, brightness and background labels each reset all three colour tracks together.
    for (ClickLabel* l : { Label11, Label12, Label13 })
        connect(l, &ClickLabel::clicked, this, &TTuneForm::resetColors);

    connect(FrontBut, &QPushButton::clicked, this, &TTuneForm::FrontButClick);
    connect(BackBut, &QPushButton::clicked, this, &TTuneForm::BackButClick);
    connect(LeftBut, &QPushButton::clicked, this, &TTuneForm::LeftButClick);
    connect(RightBut, &QPushButton::clicked, this, &TTuneForm::RightButClick);
    connect(TopBut, &QPushButton::clicked, this, &TTuneForm::TopButClick);
    connect(BotBut, &QPushButton::clicked, this, &TTuneForm::BotButClick);
    connect(NormBut, &QPushButton::clicked, this, &TTuneForm::NormButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

// Focus arriving on an angle track stops the rotation just as pressing it does. The event is still
// passed on, so the track takes focus as usual.
bool TTuneForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == AngXTrack || watched == AngYTrack))
        stopRotation();
    return QWidget::eventFilter(watched, event);
}

// The window is placed only on the first showing with a picture attached, and FirstShowTune is
// cleared here. Later showings keep where the user left it. Every showing pulls the angle tracks
// to the picture's current angles.
void TTuneForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_dm.FirstShowTune && m_picture) {
        // Beside the picture window, bottom edges aligned; the picture moves left when there is no room.
        const QRect screen = (m_picture->screen() ? m_picture->screen() : QApplication::primaryScreen())->geometry();
        QRect pic = m_picture->frameGeometry();
        // Measures how far this window would pass the screen's right edge if it were put right of
        // the picture. With screen right 1919, picture right 1500 and width 600: 1501 + 600 - 1919
        // - 1 = 181, so the picture moves 181 to the left, but never further left than -4.
        const int excess = pic.right() + 1 + frameGeometry().width() - screen.right() - 1;
        if (excess > 0) {
            m_picture->move(std::max(-4, pic.left() - excess), pic.top());
            pic = m_picture->frameGeometry();
        }
        // x is just right of the picture but clamped so the window stays on screen. y lines up the
        // two bottom edges: pic.bottom() + 1 - height.
        move(std::min(screen.right() + 1 - frameGeometry().width(), pic.right() + 1),
            pic.bottom() + 1 - frameGeometry().height());
        m_dm.FirstShowTune = false;
    }
    CorrectAnglTracks();
}

// Each setValue that changes a track emits valueChanged, so the handlers redraw once per changed
// track. A track already at its value emits nothing.
void TTuneForm::NormalTracks(bool all)
{
    if (all) {
        AngXTrack->setValue(0);
        AngYTrack->setValue(0);
        ViewZTrack->setValue(30);
        SpaceTrack->setValue(2);
        LineTrack->setValue(1);
        if (MarkKindCheck->isChecked()) {
            MarkKindCheck->setChecked(false);
            lookChanged();
        }
        resetColors();
    }
    // These three resets run for both values of all.
    ShiftTrack->setValue(0);
    MagnTrack->setValue(30);
    NormLoadTracks();
}

// Sets the full range 0..100 on every axis. Neither step can push its partner in loadChanged,
// since 0 is never above an upper track and 100 is never below a lower one. Each changed track
// re-fits the container.
void TTuneForm::NormLoadTracks()
{
    LoadX0Track->setValue(0);
    LoadY0Track->setValue(0);
    LoadZ0Track->setValue(0);
    LoadXTrack->setValue(100);
    LoadYTrack->setValue(100);
    LoadZTrack->setValue(100);
}

// The same start values that buildControls gives these three tracks.
void TTuneForm::resetColors()
{
    PalettTrack->setValue(0);
    BrightTrack->setValue(present::BrightTrackMax);
    BackGrTrack->setValue(2);
}

// Writes the geometry fields without drawing. Line width, palette shift, brightness and background
// are left alone; in this file only lookChanged sets them. ShiftY is fixed at 0 and ViewRadius at
// 100.
void TTuneForm::ScreenTracks()
{
    if (!m_picture)
        return;
    present::ViewState& v = m_picture->view();
    // The Y angle runs opposite to its track: AngY at 90 gives AngleY = CentreY - 900.
    v.AngleX = v.CentreX + 10 * AngXTrack->value();
    v.AngleY = v.CentreY - 10 * AngYTrack->value();
    v.ShiftX = float(ShiftTrack->value()) / 100.0f;
    v.ShiftY = 0.0f;
    v.Magn = present::magnOfTrack(MagnTrack->value());
    v.Perspective = present::perspectiveOfTrack(ViewZTrack->value());
    v.ViewSpace = float(SpaceTrack->value());
    v.ViewRadius = 100.0f;
    v.MarkKind = MarkKindCheck->isChecked();
    v.LoadX = LoadXTrack->value();
    v.LoadY = LoadYTrack->value();
    v.LoadZ = LoadZTrack->value();
    v.LoadX0 = LoadX0Track->value();
    v.LoadY0 = LoadY0Track->value();
    v.LoadZ0 = LoadZ0Track->value();
}

// Inverts angleChanged's mapping, truncating towards zero: 905 tenths gives 90 and -905 gives -90.
// The setValue then fires angleChanged, which writes back CentreX + 900 and redraws, so any part
// of a degree is dropped. The slider also clamps to -180..180.
void TTuneForm::CorrectAnglTracks()
{
    if (!m_picture)
        return;
    const present::ViewState& v = m_picture->view();
    AngXTrack->setValue(trackOfAngle(v.AngleX - v.CentreX));
    AngYTrack->setValue(trackOfAngle(v.CentreY - v.AngleY));
}

// Raw track positions, in the order line, palette, brightness, background.
present::LookTracks TTuneForm::lookTracks() const
{
    return { LineTrack->value(), PalettTrack->value(), BrightTrack->value(), BackGrTrack->value() };
}

// spaceNoneSaved marks that no look was saved, and then every track stays as it is. MarkKind is
// only ever switched on here, and setChecked emits no clicked, so the view state picks it up at
// the next lookChanged or ScreenTracks.
void TTuneForm::applyViewSettings(const taskdb::PictureViewSettings& saved)
{
    if (saved.Space == taskdb::PictureViewSettings::spaceNoneSaved)
        return;
    SpaceTrack->setValue(saved.Space);
    LineTrack->setValue(saved.Line);
    PalettTrack->setValue(saved.Palett);
    BrightTrack->setValue(saved.Bright);
    ViewZTrack->setValue(saved.ViewZ);
    BackGrTrack->setValue(saved.BackGr);
    if (saved.MarkKind == 1)
        MarkKindCheck->setChecked(true);
}

// Each position is narrowed to 16 bits. Every track range, the widest being -180..180, fits.
taskdb::PictureViewSettings TTuneForm::viewSettings() const
{
    taskdb::PictureViewSettings s;
    s.Space = std::int16_t(SpaceTrack->value());
    s.Line = std::int16_t(LineTrack->value());
    s.Palett = std::int16_t(PalettTrack->value());
    s.Bright = std::int16_t(BrightTrack->value());
    s.BackGr = std::int16_t(BackGrTrack->value());
    s.ViewZ = std::int16_t(ViewZTrack->value());
    s.AnglX = std::int16_t(AngXTrack->value());
    s.AnglY = std::int16_t(AngYTrack->value());
    s.MarkKind = MarkKindCheck->isChecked() ? 1 : 0;
    return s;
}

// Returns false when there is no picture or it is not rotating, so the caller goes on with its own
// action.
bool TTuneForm::stopRotation()
{
    if (!m_picture || !m_picture->rotating())
        return false;
    m_picture->StopRotation();
    return true;
}

// While the picture is rotating, the first press only stops it; a second press sets the tracks.
// Back, for example, sets X to 180, and the change redraws through angleChanged.
void TTuneForm::exactView(int angX, int angY)
{
    if (stopRotation())
        return;
    AngXTrack->setValue(angX);
    AngYTrack->setValue(angY);
}

// Like the view buttons: the first press may only stop the rotation, and otherwise every track
// goes back to normal.
void TTuneForm::NormButClick()
{
    if (stopRotation())
        return;
    NormalTracks(true);
}

void TTuneForm::angleChanged()
{
    if (!m_picture)
        return;
    present::ViewState& v = m_picture->view();
    v.AngleX = v.CentreX + 10 * AngXTrack->value();
    v.AngleY = v.CentreY - 10 * AngYTrack->value();
    redraw();
}

// Rewrites every look field whichever track moved, then rebuilds the palette before each redraw.
// Brightness example: with maximum M and the track at M - 3, Brightness is 6.
void TTuneForm::lookChanged()
{
    if (!m_picture)
        return;
    present::ViewState& v = m_picture->view();
    v.Perspective = present::perspectiveOfTrack(ViewZTrack->value());
    v.Magn = present::magnOfTrack(MagnTrack->value());
    v.ShiftX = float(ShiftTrack->value()) / 100.0f;
    v.ViewSpace = float(SpaceTrack->value());
    v.MarkKind = MarkKindCheck->isChecked();
    v.LineWidth = LineTrack->value();
    v.PaletteShift = PalettTrack->value();
    v.Brightness = (BrightTrack->maximum() - BrightTrack->value()) * 2;
    v.Background = present::BackColor(BackGrTrack->value());
    m_picture->rebuildPalette();
    redraw();
}

// Example: X upper at 40, and the lower track is dragged to 55, so the upper is set to 55. That
// re-enters here with moved == upper, and 55 < 55 is false, so it stops there. The nested call has
// already written the view state, and this call writes it again.
void TTuneForm::loadChanged(QSlider* moved, QSlider* upper, QSlider* lower)
{
    // The lower track never stands above the upper one: the other follows the one moved.
    if (moved == lower && lower->value() > upper->value())
        upper->setValue(lower->value());
    else if (moved == upper && upper->value() < lower->value())
        lower->setValue(upper->value());
    // The pairing rule above runs before this check, so the pair stays ordered even with no
    // picture.
    if (!m_picture)
        return;
    present::ViewState& v = m_picture->view();
    v.LoadX = LoadXTrack->value();
    v.LoadY = LoadYTrack->value();
    v.LoadZ = LoadZTrack->value();
    v.LoadX0 = LoadX0Track->value();
    v.LoadY0 = LoadY0Track->value();
    v.LoadZ0 = LoadZ0Track->value();
    // A change to the cut window re-fits the whole container instead of only calling DrawScene.
    m_picture->showWholeContainer();
}

void TTuneForm::redraw()
{
    if (m_picture)
        m_picture->DrawScene();
}

// Captions come from the table registered under the same name in the constructor.
void TTuneForm::retranslate(int language) { recaption::apply(QStringLiteral("TTuneForm"), this, language); }

} // namespace ui
