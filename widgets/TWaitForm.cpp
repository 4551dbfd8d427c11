#include "widgets/TWaitForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace widgets {

namespace {

    QLabel* blueLabel(const QString& text, Qt::Alignment alignment, QWidget* parent)
    {
        auto* label = new QLabel(text, parent);
        label->setAlignment(alignment | Qt::AlignVCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
        return label;
    }

    QString fromStd(const std::string& text)
    {
        // A carriage return inside a text is a line break.
        return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

} // namespace

TWaitForm::TWaitForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("WaitForm");
    setModal(false);
    setCursor(Qt::WaitCursor);

    WaitLab = blueLabel("   Please wait", Qt::AlignRight, this);
    WaitLab->setObjectName("WaitLab");
    ProgLab = blueLabel("Fixed objects processing...", Qt::AlignLeft, this);
    ProgLab->setObjectName("ProgLab");
    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName("ProgBar");
    ProgBar->setRange(0, 100);
    ProgBar->setValue(50);
    ProgBar->setTextVisible(false);
    ProgBarYnD = new QProgressBar(this);
    ProgBarYnD->setObjectName("ProgBarYnD");
    ProgBarYnD->setRange(0, 100);
    ProgBarYnD->setTextVisible(false);
    ProgBarYnD->setMaximumHeight(8);
    ProgBarYnD->hide();
    TimeLab = blueLabel("Time", Qt::AlignRight, this);
    TimeLab->setObjectName("TimeLab");
    TimeLab->setToolTip("Clear packing time");

    auto* layout = new QGridLayout(this);
    layout->addWidget(ProgLab, 0, 0);
    layout->addWidget(WaitLab, 0, 1);
    layout->addWidget(ProgBar, 1, 0, 1, 2);
    layout->addWidget(ProgBarYnD, 2, 0);
    layout->addWidget(TimeLab, 2, 1);
    layout->setColumnStretch(0, 1);
    setMinimumWidth(320);

    FormCreate();
}

void TWaitForm::FormCreate()
{
    setWindowTitle(QApplication::applicationName());
    ProgBar->setValue(0);
    ProgBarYnD->setValue(0);
    ProgLab->clear();
    TimeLab->clear();
    m_escAbort = false;
}

void TWaitForm::retranslate(const QString& timeHint) { TimeLab->setToolTip(timeHint); }

void TWaitForm::retranslate(const QString& wait, const QString& phase, const QString& time, const QString& timeHint)
{
    WaitLab->setText(wait);
    ProgLab->setText(phase);
    TimeLab->setText(time);
    TimeLab->setToolTip(timeHint);
}

// The inner position may pass 100 in the perturbation phase; the bar shows it as full.
void TWaitForm::setOuterPosition(int percent) { ProgBar->setValue(qBound(0, percent, 100)); }

void TWaitForm::setInnerPosition(int percent) { ProgBarYnD->setValue(qBound(0, percent, 100)); }

void TWaitForm::setInnerVisible(bool visible) { ProgBarYnD->setVisible(visible); }

void TWaitForm::setTimeVisible(bool visible) { TimeLab->setVisible(visible); }

void TWaitForm::setWaitText(const std::string& text) { WaitLab->setText(fromStd(text)); }

void TWaitForm::setPhaseText(const std::string& text) { ProgLab->setText(fromStd(text)); }

void TWaitForm::setTimeText(const std::string& text) { TimeLab->setText(fromStd(text)); }

void TWaitForm::repaint() { QWidget::repaint(); }

void TWaitForm::processEvents() { QApplication::processEvents(); }

void TWaitForm::keyPressEvent(QKeyEvent* event)
{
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
