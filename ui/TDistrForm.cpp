/*
 * Shows the loading result as a 3D picture of the containers and their boxes, or as a load chart,
 * in a modal dialog. PictureBox keeps a fixed 1600×1200 bitmap; DrawScene paints into it and the
 * widget copies it to the screen, while clicks and double clicks come back as signals. The view
 * state m_view (angles, speeds, current container, number of boxes shown, chart mode) is shared
 * with the drawing functions and the view-point window TTuneForm, which is made a tool window of
 * this dialog while it is open. Timer1 turns the picture by the current speeds, and Timer2 adds
 * one box per tick for the loading sequence. FormShow runs on each non-spontaneous show: it
 * computes the loading order and resets the view, and DrawScene does nothing before it has run.
 */
#include "ui/TDistrForm.h"

#include "lang/Texts.h"
#include "present/LoadChart.h"
#include "present/Palette.h"
#include "present/Reports.h"
#include "solver/LoadPlan.h"
#include "solver/TaskArrays.h"
#include "taskdb/DataModule.h"
#include "taskdb/SolverGlue.h"
#include "ui/Recaption.h"
#include "ui/TTuneForm.h"
#include "ui/WindowParts.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"
#include "widgets/WindowCommands.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace ui {

namespace {

    constexpr int kHelpContext = 7;
    // The least width of the design, for the English captions.
    constexpr int kMinWidth = 594;
    constexpr int kMsgPrintImage = 99;
    // Caption and hint numbers looked up through lang::CapText and lang::HintText.
    constexpr int kCapSingle = 11, kCapLast = 12, kCapFirst = 13, kCapAll = 14, kCapPrev = 15, kCapNext = 16,
                  kCapImage = 17, kCapChart = 18, kCapChartTitle = 19, kCapPictureTitle = 20;
    constexpr int kHintBackTo3D = 11, kHintChart = 12, kHintRightClick = 13, kHintPickBox = 14, kHintWheelAxis = 15;
    // The fastest loading sequence: ">>" shortens the step by a third each press, down to this.
    constexpr int kMinSeqInterval = 10;
    constexpr int kBitmapWidth = 1600, kBitmapHeight = 1200;

    // The application name, two spaces, a dash, two spaces, then the caption.
    QString windowTitleOf(int caption)
    {
        return QApplication::applicationName() + QStringLiteral("  -  ") + lang::CapText(caption);
    }

} // namespace

// The bitmap is allocated once at its fixed size; drawing only ever uses its top-left part, as
// large as the widget.
PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
    , bitmap(kBitmapWidth, kBitmapHeight, QImage::Format_RGB32)
{
    bitmap.fill(Qt::black);
    // paintEvent fills every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Only the part of the bitmap inside the repaint area is copied; a widget larger than
    // 1600×1200 shows black beyond it.
    const QRect part = event->rect().intersected(bitmap.rect());
    painter.drawImage(part.topLeft(), bitmap, part);
}

// The position is in widget coordinates, which match bitmap pixels because the bitmap is drawn at
// the origin.
void PictureBox::mousePressEvent(QMouseEvent* event) { emit pressed(event->button(), event->position().toPoint()); }

void PictureBox::mouseDoubleClickEvent(QMouseEvent* /*event*/) { emit doubleClicked(); }

TDistrForm::TDistrForm(taskdb::TDMForm& dm, taskdb::SolverGlue& glue, TTuneForm& tune, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_glue(glue)
    , m_tune(tune)
{
    setObjectName("DistrForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    widgets::setHelpContext(this, kHelpContext);
    buildControls();
    // Creation: the normal look, then the look saved at the last exit (its angles are not applied). The
    // view-point window is not yet attached, so its tracks only move.
    m_view.WheelAxisY = true;
    m_tune.NormalTracks(true);
    m_tune.applyViewSettings(m_dm.Settings.ViewSettings);
    recaption::addWindow(QStringLiteral("TDistrForm"), this);
    // The navigation, chart and title captions depend on what is shown: they follow the text tables once
    // these hold the language.
    m_recaptionId = lang::registerRecaption(lang::RecaptionStage::AfterTables, [this](int) { modeCaptions(); });
    retranslate(lang::Language());
}

TDistrForm::~TDistrForm()
{
    // Removes the caption callback, which captures this, before the window is gone.
    lang::unregisterRecaption(m_recaptionId);
    // The view-point window outlives this one.
    if (m_tune.parentWidget() == this) {
        m_tune.hide();
        m_tune.setParent(nullptr, Qt::Tool);
    }
}

void TDistrForm::buildControls()
{
    setMinimumSize(kMinWidth, 388);
    // The maximum is the bitmap size plus the 4-pixel layout margins on each side.
    setMaximumSize(1608, 1208);
    resize(780, 540);
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setAutoFillBackground(true);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);
    Image1 = new PictureBox(Panel1);
    Image1->setObjectName("Image1");
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(Image1);

    // Tab focus only: a mouse click does not move the keyboard focus to these buttons.
    auto button = [this](const char* name, const QString& text = {}) {
        auto* b = plainButton(this, name, text);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    OneButton = button("OneButton", QStringLiteral("1"));
    MinButton = button("MinButton", QStringLiteral("-"));
    PlsButton = button("PlsButton", QStringLiteral("+"));
    FillButton = button("FillButton", QStringLiteral(">>"));
    SumButton = button("SumButton", QStringLiteral("N"));
    PrevButton = button("PrevButton");
    SingleButton = button("SingleButton");
    NextButton = button("NextButton");
    UpButton = button("UpButton", QString(QChar(0x21D1)));
    LeftButton = button("LeftButton", QString(QChar(0x21D0)));
    CentrButton = button("CentrButton", QStringLiteral("0"));
    RightButton = button("RightButton", QString(QChar(0x21D2)));
    DownButton = button("DownButton", QString(QChar(0x21D3)));
    TuneButton = button("TuneButton", QStringLiteral("..."));
    PrintButton = button("PrintButton");
    DiagButton = button("DiagButton");
    CloseButton = button("CloseButton");
    // The one-character buttons get a fixed width of 26 pixels.
    for (QPushButton* b : { OneButton, MinButton, PlsButton, FillButton, SumButton, UpButton, LeftButton, CentrButton,
             RightButton, DownButton, TuneButton })
        b->setFixedWidth(26);
    // Sequence buttons start disabled; EnableSequenceButtons turns them on while a single
    // container is shown.
    for (QPushButton* b : { OneButton, MinButton, PlsButton, FillButton, SumButton })
        b->setEnabled(false);
    Label1 = namedChild<QLabel>(this, "Label1");
    Label3 = namedChild<QLabel>(this, "Label3");

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(Label3);
    for (QPushButton* b : { OneButton, MinButton, PlsButton, FillButton, SumButton })
        row->addWidget(b);
    row->addSpacing(8);
    row->addWidget(Label1);
    for (QPushButton* b : { PrevButton, SingleButton, NextButton })
        row->addWidget(b);
    row->addSpacing(8);
    for (QPushButton* b : { UpButton, LeftButton, CentrButton, RightButton, DownButton, TuneButton })
        row->addWidget(b);
    row->addStretch();
    for (QPushButton* b : { PrintButton, DiagButton, CloseButton })
        row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel1, 1);
    layout->addLayout(row);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    // These are the intervals at build time; FormShow sets new ones in m_view, and StopRotation
    // and StopSequenceTimer copy them into the timers.
    Timer1->setInterval(m_view.RotInterval);
    Timer2->setInterval(m_view.SeqInterval);
    connect(Timer1, &QTimer::timeout, this, &TDistrForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TDistrForm::Timer2Timer);

    // Handlers run guarded: no exception may leave them, and a failed one leaves the window usable.
    auto wire = [this](QPushButton* b, void (TDistrForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
            [this, handler] { widgets::guarded([&] { (this->*handler)(); }, {}, this); });
    };
    wire(OneButton, &TDistrForm::OneButtonClick);
    wire(MinButton, &TDistrForm::MinButtonClick);
    wire(PlsButton, &TDistrForm::PlsButtonClick);
    wire(FillButton, &TDistrForm::FillButtonClick);
    wire(SumButton, &TDistrForm::SumButtonClick);
    wire(PrevButton, &TDistrForm::PrevButtonClick);
    wire(SingleButton, &TDistrForm::SingleButtonClick);
    wire(NextButton, &TDistrForm::NextButtonClick);
    wire(UpButton, &TDistrForm::UpButtonClick);
    wire(LeftButton, &TDistrForm::LeftButtonClick);
    wire(CentrButton, &TDistrForm::CentrButtonClick);
    wire(RightButton, &TDistrForm::RightButtonClick);
    wire(DownButton, &TDistrForm::DownButtonClick);
    wire(TuneButton, &TDistrForm::TuneButtonClick);
    wire(PrintButton, &TDistrForm::PrintButtonClick);
    wire(DiagButton, &TDistrForm::DiagButtonClick);
    // Close goes through the overridden done, which runs FormClose first.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Image1, &PictureBox::pressed, this,
        [this](Qt::MouseButton b, const QPoint& at) { widgets::guarded([&] { pictureClicked(b, at); }, {}, this); });
    // A double click switches the wheel between the Y and X angles; it does nothing in chart mode.
    connect(Image1, &PictureBox::doubleClicked, this, [this] {
        if (!m_view.ChartMode)
            m_view.WheelAxisY = !m_view.WheelAxisY;
    });
    // Mouse tracking lets mouseMoveEvent see moves without a pressed button.
    setMouseTracking(true);
}

const solver::LoadPlan& TDistrForm::plan() const { return m_glue.ResultPlan(); }
solver::TaskArrays& TDistrForm::task() const { return m_glue.task(); }

int TDistrForm::boxLoadOfCurrent() const
{
    // A container number outside 0 to ContSlots-1 gives 0 boxes.
    const int c = m_view.CurCont;
    return c >= 0 && c < solver::ContSlots ? plan().BoxLoad[size_t(c)] : 0;
}

void TDistrForm::DrawScene()
{
    // Nothing is drawn before FormShow has prepared the order and the view, or while the window is
    // hidden.
    if (!m_ready || !isVisible())
        return;
    // The target is clipped to the bitmap: a 2000×900 widget draws into 1600×900.
    const QRect target(0, 0, std::min(Image1->width(), kBitmapWidth), std::min(Image1->height(), kBitmapHeight));
    QPainter painter(&Image1->bitmap);
    if (m_view.ChartMode) {
        // The chart gives no pick areas; the 3D drawing returns the areas pictureClicked uses to
        // find a box.
        m_picks = {};
        present::DrawLoadChart(painter, target, m_view, plan(), task(), m_order);
    } else {
        m_picks = present::DrawScene(painter, target, m_view, plan(), task(), m_order);
    }
    painter.end();
    Image1->update();
}

// Zero speeds and the rotation interval from m_view, so a later start turns at the normal pace.
void TDistrForm::StopRotation()
{
    m_view.SpeedX = 0;
    m_view.SpeedY = 0;
    Timer1->stop();
    Timer1->setInterval(m_view.RotInterval);
}

void TDistrForm::StopSequenceTimer()
{
    Timer2->stop();
    // Resets the interval, so a sequence that ">>" sped up starts again at the normal pace.
    Timer2->setInterval(m_view.SeqInterval);
}

// Runs only while a speed is nonzero: Right then Left brings SpeedX back to 0 and stops the
// turning.
void TDistrForm::Timer1State()
{
    if (m_view.SpeedX != 0 || m_view.SpeedY != 0)
        Timer1->start();
    else
        Timer1->stop();
}

bool TDistrForm::rotating() const { return Timer1->isActive(); }

void TDistrForm::UpdateAngles()
{
    // Keeps each angle within 1800 of its centre: with centre 1800, an angle of 3650 becomes 50
    // and -100 becomes 3500.
    auto wrap = [](std::int32_t& angle, std::int32_t centre) {
        if (angle > centre + 1800)
            angle -= 3600;
        else if (angle < centre - 1800)
            angle += 3600;
    };
    wrap(m_view.AngleX, m_view.CentreX);
    wrap(m_view.AngleY, m_view.CentreY);
    // While the view-point window is open, its angle tracks are corrected instead of drawing here.
    if (m_tune.isVisible())
        m_tune.CorrectAnglTracks();
    else
        DrawScene();
}

void TDistrForm::EnableViewButtons(bool on)
{
    for (QPushButton* b : { TuneButton, PrintButton, UpButton, LeftButton, CentrButton, RightButton, DownButton })
        b->setEnabled(on);
    // Container navigation is enabled only when more than one container is used.
    const bool several = on && plan().ContUsed > 1;
    for (QPushButton* b : { SingleButton, PrevButton, NextButton })
        b->setEnabled(several);
}

void TDistrForm::EnableSequenceButtons(bool on)
{
    for (QPushButton* b : { OneButton, MinButton, PlsButton, FillButton, SumButton })
        b->setEnabled(on);
    // The chart button is disabled while the sequence buttons are enabled, that is while one
    // container is shown in 3D.
    DiagButton->setEnabled(!on);
}

void TDistrForm::SetNavCaptions()
{
    // CurCont 0 means all containers: then the buttons offer a single container, the last and the
    // first; otherwise all, the previous and the next.
    const bool all = m_view.CurCont == 0;
    SingleButton->setText(lang::CapText(all ? kCapSingle : kCapAll));
    PrevButton->setText(lang::CapText(all ? kCapLast : kCapPrev));
    NextButton->setText(lang::CapText(all ? kCapFirst : kCapNext));
    fitButtons();
}

void TDistrForm::updatePictureHints()
{
    // Picture hints show only in 3D mode and when the user's prompts switch is on.
    const bool on = !m_view.ChartMode && widgets::userSwitches().prompts;
    Image1->setToolTip(on ? m_hint : QString());
}

void TDistrForm::setPictureHint(const QString& hint)
{
    m_hint = hint;
    updatePictureHints();
}

void TDistrForm::ApplyViewMode()
{
    // The view-point window closes on every mode change.
    closeTune();
    updatePictureHints();
    EnableViewButtons(!m_view.ChartMode);
    EnableSequenceButtons(!m_view.ChartMode && m_view.CurCont != 0);
    if (m_view.ChartMode) {
        setWindowTitle(windowTitleOf(kCapChartTitle));
        DiagButton->setText(lang::CapText(kCapImage));
        DiagButton->setToolTip(lang::HintText(kHintBackTo3D));
    } else {
        setWindowTitle(windowTitleOf(kCapPictureTitle));
        DiagButton->setText(lang::CapText(kCapChart));
        DiagButton->setToolTip(lang::HintText(kHintChart));
    }
    fitButtons();
    DrawScene();
}

void TDistrForm::fitButtons()
{
    // The captions change with the language and the mode: each button is as wide as its caption, so the
    // row keeps its place beside the view buttons in every language.
    for (QPushButton* b : { PrevButton, SingleButton, NextButton, PrintButton, DiagButton, CloseButton }) {
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        // The mnemonic marker "&" is not drawn, so it is not measured; a caption 60 pixels wide
        // gives a 74-pixel button, and none is narrower than 48.
        b->setFixedWidth(std::max(48, b->fontMetrics().horizontalAdvance(text) + 14));
    }
    // Longer captions (French) need more than the least width of the design: the window never gets narrower
    // than its button row, or the last buttons would overlap.
    if (layout()) {
        // Activating the layout first makes its minimum size reflect the new button widths.
        layout()->activate();
        const int row = layout()->minimumSize().width();
        setMinimumWidth(std::max(kMinWidth, row));
        if (width() < minimumWidth())
            resize(minimumWidth(), height());
    }
}

void TDistrForm::rebuildPalette() { present::BuildKindPalette(m_view, task(), m_tune.LineTrack->value()); }

void TDistrForm::ApplyScreenLook() { present::ApplyScreenLook(m_view, task(), m_tune.lookTracks()); }

void TDistrForm::ApplyPrintLook() { present::ApplyPrintLook(m_view, task(), m_tune.lookTracks()); }

void TDistrForm::showWholeContainer()
{
    StopSequenceTimer();
    m_view.ShownCount = boxLoadOfCurrent();
    DrawScene();
}

void TDistrForm::toggleTune()
{
    if (m_tune.isVisible()) {
        closeTune();
        return;
    }
    // A tool window of this modal window, so that the modality does not block it.
    if (m_tune.parentWidget() != this) {
        const QPoint at = m_tune.pos();
        m_tune.setParent(this, Qt::Tool);
        m_tune.move(at);
    }
    m_tune.show();
    m_tune.raise();
}

void TDistrForm::closeTune()
{
    if (m_tune.isVisible())
        m_tune.close();
}

void TDistrForm::Timer1Timer()
{
    m_view.AngleX += m_view.SpeedX;
    m_view.AngleY += m_view.SpeedY;
    UpdateAngles();
}

void TDistrForm::Timer2Timer()
{
    // One box per tick until all are shown: with 3 boxes and 1 shown, ticks show 2, then 3, then
    // the timer stops.
    if (boxLoadOfCurrent() <= m_view.ShownCount) {
        StopSequenceTimer();
        return;
    }
    ++m_view.ShownCount;
    DrawScene();
}

void TDistrForm::RightButtonClick()
{
    m_view.SpeedX += m_view.SpeedStep;
    Timer1State();
}

void TDistrForm::LeftButtonClick()
{
    m_view.SpeedX -= m_view.SpeedStep;
    Timer1State();
}

void TDistrForm::UpButtonClick()
{
    m_view.SpeedY += m_view.SpeedStep;
    Timer1State();
}

void TDistrForm::DownButtonClick()
{
    m_view.SpeedY -= m_view.SpeedStep;
    Timer1State();
}

void TDistrForm::CentrButtonClick()
{
    // A press while turning only stops the turning and keeps the angles; a second press returns to
    // the centre angles.
    if (Timer1->isActive()) {
        StopRotation();
    } else {
        m_view.AngleX = m_view.CentreX;
        m_view.AngleY = m_view.CentreY;
    }
    if (m_tune.isVisible())
        m_tune.CorrectAnglTracks();
    else
        DrawScene();
}

// Selecting a container always shows all of its boxes.
void TDistrForm::showContainer(int contNo)
{
    m_view.CurCont = contNo;
    m_view.ShownCount = boxLoadOfCurrent();
    SetNavCaptions();
    EnableSequenceButtons(m_view.CurCont != 0);
    DrawScene();
}

void TDistrForm::SingleButtonClick()
{
    StopSequenceTimer();
    int next = 0;
    // From all containers this goes to the first loaded one; from a single container it goes back
    // to all (0); with no loaded container it stays at 0.
    if (m_view.CurCont == 0) {
        const int count = present::containerLimit(task());
        for (int c = 1; c <= count && next == 0; ++c) {
            if (plan().BoxLoad[size_t(c)] >= 1)
                next = c;
        }
    }
    showContainer(next);
}

void TDistrForm::NextButtonClick()
{
    StopSequenceTimer();
    const int count = present::containerLimit(task());
    int next = 0;
    // After the last loaded container it goes back to all: with 1 to 3 loaded, 3 leads to 0 and 0
    // leads to 1.
    for (int c = m_view.CurCont + 1; c <= count && next == 0; ++c) {
        if (plan().BoxLoad[size_t(c)] > 0)
            next = c;
    }
    showContainer(next);
}

void TDistrForm::PrevButtonClick()
{
    StopSequenceTimer();
    const int count = present::containerLimit(task());
    // From all, the search starts above the last container so that the last loaded one is found;
    // below container 1 it goes back to all.
    const int from = m_view.CurCont == 0 ? count + 1 : m_view.CurCont;
    int next = 0;
    for (int c = from - 1; c >= 1 && next == 0; --c) {
        if (plan().BoxLoad[size_t(c)] >= 1)
            next = c;
    }
    showContainer(next);
}

void TDistrForm::OneButtonClick()
{
    StopSequenceTimer();
    m_tune.NormLoadTracks();
    // Shows only the first box of the loading order.
    m_view.ShownCount = 1;
    DrawScene();
}

void TDistrForm::MinButtonClick()
{
    StopSequenceTimer();
    m_tune.NormLoadTracks();
    // The count never goes below one box.
    if (m_view.ShownCount > 1) {
        --m_view.ShownCount;
        DrawScene();
    }
}

void TDistrForm::PlsButtonClick()
{
    StopSequenceTimer();
    m_tune.NormLoadTracks();
    // The count never exceeds the boxes loaded in the current container.
    if (boxLoadOfCurrent() > m_view.ShownCount) {
        ++m_view.ShownCount;
        DrawScene();
    }
}

void TDistrForm::SumButtonClick()
{
    StopSequenceTimer();
    m_tune.NormLoadTracks();
    m_view.ShownCount = boxLoadOfCurrent();
    DrawScene();
}

void TDistrForm::FillButtonClick()
{
    m_tune.NormLoadTracks();
    // The first press shows one more box and starts the sequence; when all boxes already show,
    // nothing starts.
    if (!Timer2->isActive()) {
        if (boxLoadOfCurrent() > m_view.ShownCount) {
            ++m_view.ShownCount;
            DrawScene();
            Timer2->start();
        }
        return;
    }
    // Each press runs the sequence a third faster, but never as a busy loop.
    Timer2->setInterval(std::max(kMinSeqInterval, Timer2->interval() * 2 / 3));
}

// Leaving the chart starts Timer1 again, entering it stops the turning; the loading sequence stops
// either way.
void TDistrForm::DiagButtonClick()
{
    m_view.ChartMode = !m_view.ChartMode;
    ApplyViewMode();
    if (m_view.ChartMode)
        Timer1->stop();
    else
        Timer1->start();
    StopSequenceTimer();
}

QString TDistrForm::boxHint(int n) const
{
    const solver::LoadPlan& p = plan();
    const solver::TaskArrays& t = task();
    const int k = t.BoxKind[size_t(n)];
    // A kind outside 1 to BoxSlots-1 shows an empty mark and name and weight 0; sizes and position
    // always come from the plan.
    const bool known = k >= 1 && k < solver::BoxSlots;
    const QString mark = known ? QString::fromStdString(t.KindMark[size_t(k)]) : QString();
    const QString name = known ? QString::fromStdString(t.KindName[size_t(k)]) : QString();
    const qint64 weight = known ? t.KindWeight[size_t(k)] : 0;
    return QStringLiteral("%1: %2\nDims: %3*%4*%5\nWgt: %6\nXYZ: %7, %8, %9")
        .arg(mark, name)
        .arg(p.PosLh[size_t(n)])
        .arg(p.PosWh[size_t(n)])
        .arg(p.PosHh[size_t(n)])
        .arg(weight)
        .arg(p.PosX[size_t(n)])
        .arg(p.PosY[size_t(n)])
        .arg(p.PosZ[size_t(n)]);
}

void TDistrForm::pictureClicked(Qt::MouseButton button, const QPoint& at)
{
    if (m_view.ChartMode)
        return;
    // The right button opens or closes the view-point window and no box is picked.
    if (button == Qt::RightButton) {
        setPictureHint(lang::HintText(kHintPickBox));
        toggleTune();
        return;
    }
    if (button != Qt::LeftButton && button != Qt::MiddleButton)
        return;
    closeTune();
    // pick returns 0 when no box lies under the point.
    const int n = m_picks.pick(at.x(), at.y());
    setPictureHint(n == 0 ? lang::HintText(kHintRightClick) : boxHint(n));
    // The properties show at once, not only when the mouse next rests on the picture.
    if (n != 0 && !Image1->toolTip().isEmpty() && widgets::windowHints(this))
        QToolTip::showText(Image1->mapToGlobal(at), Image1->toolTip(), Image1);
}

void TDistrForm::wheelEvent(QWheelEvent* event)
{
    // The wheel event is always accepted, so it is not passed on to the parent even in chart mode.
    event->accept();
    if (m_view.ChartMode || event->angleDelta().y() == 0)
        return;
    const bool up = event->angleDelta().y() > 0;
    // The double click chooses the axis: with WheelAxisY a step up turns AngleY from 0 to 25 after
    // FormShow.
    std::int32_t& angle = m_view.WheelAxisY ? m_view.AngleY : m_view.AngleX;
    angle += up ? m_view.WheelStep : -m_view.WheelStep;
    if (up)
        setPictureHint(lang::HintText(kHintWheelAxis));
    // UpdateAngles wraps the new angle and redraws or corrects the tracks.
    widgets::guarded([this] { UpdateAngles(); }, {}, this);
}

void TDistrForm::mouseMoveEvent(QMouseEvent* event)
{
    QDialog::mouseMoveEvent(event);
    if (!m_view.ChartMode)
        setPictureHint(lang::HintText(kHintPickBox));
}

void TDistrForm::PrintButtonClick()
{
    // A print command: confirmation, PDF name and dialog, the steps before confirming, and the
    // printing itself.
    widgets::PrintCommand command;
    command.confirmMessage = kMsgPrintImage;
    command.pdfFileName = QStringLiteral("picture.pdf");
    command.dialog = printerDialog;
    // Turning and the sequence stop and the picture is redrawn in the print look before the user
    // confirms.
    command.beforeConfirm = [this] {
        StopRotation();
        StopSequenceTimer();
        ApplyPrintLook();
        DrawScene();
    };
    command.print = [this](QPrinter& printer, QString* error) {
        // The print picture works on a copy of the view state, so printing leaves m_view as it
        // was.
        present::ViewState printView = m_view;
        const QImage picture = present::drawPrintPicture(printView, plan(), task(), m_order);
        return present::printImageReport(m_dm, picture, printer, error);
    };
    const widgets::PrintOutcome outcome
        = widgets::runPrintCommand(this, m_dm.NoPrinter, widgets::userSwitches().warnings, command);
    // Whatever happened, the screen look comes back.
    if (outcome != widgets::PrintOutcome::NoPrinter) {
        ApplyScreenLook();
        DrawScene();
    }
}

void TDistrForm::FormShow()
{
    // On the first show only, the window goes to the bottom right of the screen: with an available
    // area of 1920×1040 and a 790×570 frame it lands at 1126, 440, never past the left or top
    // edge.
    if (m_dm.FirstShowDistr) {
        const QRect screen = (this->screen() ? this->screen() : QApplication::primaryScreen())->availableGeometry();
        const QRect frame = frameGeometry();
        move(std::max(4, screen.right() + 1 - frame.width() - 4),
            std::max(0, screen.bottom() + 1 - frame.height() - 30));
        m_dm.FirstShowDistr = false;
    }
    // The loading order is computed before m_ready allows drawing.
    m_order = present::LoadOrder(plan(), task());
    m_ready = true;
    // Fixed view values for each show: a 20 ms turning step and a 1 s sequence step.
    m_view.RotInterval = 20;
    m_view.SeqInterval = 1000;
    m_view.CentreY = 0;
    m_view.CentreX = 1800;
    m_view.SpeedStep = 2;
    m_view.WheelStep = 25;
    m_tune.ScreenTracks();
    ApplyScreenLook();
    m_view.CurCont = 0;
    StopRotation();
    StopSequenceTimer();
    // With exactly one container used, the view starts on it instead of on all containers.
    if (plan().ContUsed == 1) {
        const int count = present::containerLimit(task());
        for (int c = 1; c <= count; ++c) {
            if (plan().BoxLoad[size_t(c)] > 0) {
                m_view.CurCont = c;
                break;
            }
        }
    }
    // All boxes of the shown container(s) are visible at the start.
    m_view.ShownCount = boxLoadOfCurrent();
    SetNavCaptions();
    EnableSequenceButtons(m_view.CurCont != 0);
    m_view.ChartMode = false;
    setPictureHint(lang::HintText(kHintRightClick));
    ApplyViewMode();
}

void TDistrForm::FormClose()
{
    closeTune();
    StopRotation();
    StopSequenceTimer();
    m_tune.CorrectAnglTracks();
    if (m_tune.parentWidget() == this) {
        const QPoint at = m_tune.pos();
        // The view-point window becomes top-level again in the same place, so it survives this
        // window.
        m_tune.setParent(nullptr, Qt::Tool);
        m_tune.move(at);
    }
}

void TDistrForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for reset the view; spontaneous ones, such as a window restored
    // by the window system, keep it.
    if (!event->spontaneous())
        widgets::guarded([this] { FormShow(); }, {}, this);
}

// FormClose runs first, and the dialog always ends with Accepted, whatever result it was given.
void TDistrForm::done(int /*result*/)
{
    widgets::guarded([this] { FormClose(); }, {}, this);
    QDialog::done(QDialog::Accepted);
}

void TDistrForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // What is shown is drawn again: the chart stays the chart.
    widgets::guarded([this] { DrawScene(); }, {}, this);
    m_dm.FirstShowTune = true;
}

void TDistrForm::retranslate(int language)
{
    recaption::apply(QStringLiteral("TDistrForm"), this, language);
    modeCaptions();
}

void TDistrForm::modeCaptions()
{
    SetNavCaptions();
    // Called on each language change through the registered callback, so the captions match the
    // current mode.
    setWindowTitle(windowTitleOf(m_view.ChartMode ? kCapChartTitle : kCapPictureTitle));
    DiagButton->setText(lang::CapText(m_view.ChartMode ? kCapImage : kCapChart));
    DiagButton->setToolTip(lang::HintText(m_view.ChartMode ? kHintBackTo3D : kHintChart));
    fitButtons();
}

} // namespace ui
