/*
 * Builds and runs the wait window that long work reports progress to through the ProgressSink
 * overrides. It holds two blue labels, a whole-job bar, an optional inner bar for one search and a
 * time label, all inside a raised panel under a caption the window draws itself. The constructor
 * lays the widgets out and then calls FormCreate, which resets the bars and texts and sets the
 * title; the title reaches the caption through changeEvent. Dragging the caption moves the window,
 * and Esc only raises the flag the work reads through escAbort().
 */
#include "widgets/TWaitForm.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace widgets {

namespace {

    QLabel* blueLabel(const QString& text, Qt::Alignment alignment, QWidget* parent)
    {
        auto* label = new QLabel(text, parent);
        // Vertical centring is always added, so callers pass only the horizontal alignment.
        label->setAlignment(alignment | Qt::AlignVCenter);
        // A copy of the palette is changed and set back, so only this label's text turns blue.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        return label;
    }

    // For example "Phase 1\rof 3" shows as two lines in the label.
    QString fromStd(const std::string& text)
    {
        // A carriage return inside a text is a line break.
        return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

} // namespace

// A dialog border and a caption without buttons, drawn by the window itself: window managers differ in
// which title-bar buttons they leave off when asked, and this window must offer none (a run is stopped by
// Esc or by closing the program).
TWaitForm::TWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("WaitForm");
    setModal(false);
    setCursor(Qt::WaitCursor);

    // WaitLab keeps this text after FormCreate, which clears only the phase and time labels.
    WaitLab = blueLabel("   Please wait", Qt::AlignRight, this);
    WaitLab->setObjectName("WaitLab");
    ProgLab = blueLabel("Fixed objects processing...", Qt::AlignLeft, this);
    ProgLab->setObjectName("ProgLab");
    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName("ProgBar");
    ProgBar->setRange(0, 100);
    // This 50 is replaced by 0 when FormCreate runs at the end of the constructor.
    ProgBar->setValue(50);
    ProgBar->setTextVisible(false);
    ProgBarYnD = new QProgressBar(this);
    ProgBarYnD->setObjectName("ProgBarYnD");
    ProgBarYnD->setRange(0, 100);
    ProgBarYnD->setTextVisible(false);
    ProgBarYnD->setMaximumHeight(8);
    // The inner bar stays hidden until the work calls setInnerVisible(true).
    ProgBarYnD->hide();
    TimeLab = blueLabel("Time", Qt::AlignRight, this);
    TimeLab->setObjectName("TimeLab");
    TimeLab->setToolTip("Clear packing time");

    auto* frame = new QFrame(this);
    frame->setObjectName("Frame");
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    TitleBar = new QLabel(frame);
    TitleBar->setObjectName("TitleBar");
    TitleBar->setAutoFillBackground(true);
    TitleBar->setContentsMargins(6, 3, 6, 3);
    QPalette title = TitleBar->palette();
    // The caption takes the palette's active selection colours, so it looks the same whether or
    // not the window is active.
    title.setColor(QPalette::Window, title.color(QPalette::Active, QPalette::Highlight));
    title.setColor(QPalette::WindowText, title.color(QPalette::Active, QPalette::HighlightedText));
    TitleBar->setPalette(title);
    QFont bold = TitleBar->font();
    bold.setBold(true);
    TitleBar->setFont(bold);
    // Mouse events on the caption pass through eventFilter, which drags the window.
    TitleBar->installEventFilter(this);

    auto* layout = new QGridLayout;
    layout->setContentsMargins(9, 6, 9, 9);
    layout->addWidget(ProgLab, 0, 0);
    layout->addWidget(WaitLab, 0, 1);
    // The whole-job bar spans both columns; the next row puts the inner bar beside the time label,
    // and column 0 takes all spare width.
    layout->addWidget(ProgBar, 1, 0, 1, 2);
    layout->addWidget(ProgBarYnD, 2, 0);
    layout->addWidget(TimeLab, 2, 1);
    layout->setColumnStretch(0, 1);
    auto* inside = new QVBoxLayout(frame);
    inside->setContentsMargins(2, 2, 2, 2);
    inside->setSpacing(0);
    inside->addWidget(TitleBar);
    inside->addLayout(layout);
    // No outer margins, so the raised panel is the window's visible border.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    setMinimumWidth(320);

    // FormCreate runs last because it touches every widget made above.
    FormCreate();
}

void TWaitForm::FormCreate()
{
    // Setting the title raises WindowTitleChange, which changeEvent copies into the caption.
    setWindowTitle(QApplication::applicationName());
    ProgBar->setValue(0);
    ProgBarYnD->setValue(0);
    ProgLab->clear();
    TimeLab->clear();
    // Clearing the flag here means a newly made form starts without a pending abort.
    m_escAbort = false;
}

// The inner position may pass 100 in the perturbation phase; the bar shows it as full.
void TWaitForm::setOuterPosition(int percent) { ProgBar->setValue(qBound(0, percent, 100)); }

// Values are clamped to 0..100: 130 shows a full bar and -5 an empty one.
void TWaitForm::setInnerPosition(int percent) { ProgBarYnD->setValue(qBound(0, percent, 100)); }

void TWaitForm::setInnerVisible(bool visible) { ProgBarYnD->setVisible(visible); }

void TWaitForm::setTimeVisible(bool visible) { TimeLab->setVisible(visible); }

void TWaitForm::setWaitText(const std::string& text) { WaitLab->setText(fromStd(text)); }

void TWaitForm::setPhaseText(const std::string& text) { ProgLab->setText(fromStd(text)); }

void TWaitForm::setTimeText(const std::string& text) { TimeLab->setText(fromStd(text)); }

// QWidget::repaint paints at once instead of scheduling a paint, so progress shows even while the
// work keeps the event loop busy.
void TWaitForm::repaint() { QWidget::repaint(); }

// Lets the work's own loop deliver pending events, the Esc press that sets the abort flag among
// them.
void TWaitForm::processEvents() { QApplication::processEvents(); }

void TWaitForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        TitleBar->setText(windowTitle());
}

// The caption moves the window, as a title bar does.
bool TWaitForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == TitleBar
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The offset of the cursor from the frame's corner is kept: a press at (500,300) with
            // the frame at (400,250) stores (100,50).
            m_dragFrom = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            m_dragging = true;
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            // With that offset, a move to (520,310) puts the frame at (420,260), so the window
            // follows the cursor.
            move(mouse->globalPosition().toPoint() - m_dragFrom);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // Any button release ends the drag, not only the left one.
            m_dragging = false;
        }
    }
    // The base result is returned, so the caption's own handling of these events still runs.
    return QDialog::eventFilter(watched, event);
}

void TWaitForm::keyPressEvent(QKeyEvent* event)
{
    // Esc is accepted and goes no further; every other key is ignored without calling QDialog's
    // key handling.
    if (event->key() == Qt::Key_Escape) {
        m_escAbort = true;
        event->accept();
        return;
    }
    event->ignore();
}

// Esc must not close the window: it only asks the running work to stop.
void TWaitForm::reject() { }

} // namespace widgets
