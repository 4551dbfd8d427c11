#pragma once

#include "solver/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace widgets {

// The small modeless window shown around every long piece of work. It is the only way to stop a
// solver run: Esc pressed while it has the focus sets the abort flag that the run reads at its
// progress points. It is a top-level window on purpose: a run disables the calling window, and a
// child of that window could not receive Esc.
class TWaitForm : public QDialog, public solver::ProgressSink {
    Q_OBJECT

public:
    explicit TWaitForm(QWidget* parent = nullptr);

    QLabel* WaitLab = nullptr; // "please wait" or "Esc to abort"
    QLabel* ProgLab = nullptr; // phase text
    QProgressBar* ProgBar = nullptr; // whole job
    QProgressBar* ProgBarYnD = nullptr; // one packing search
    QLabel* TimeLab = nullptr; // elapsed time
    QLabel* TitleBar = nullptr; // the caption: the window's title

    void setOuterPosition(int percent) override;
    void setInnerPosition(int percent) override;
    void setInnerVisible(bool visible) override;
    void setTimeVisible(bool visible) override;
    void setWaitText(const std::string& text) override;
    void setPhaseText(const std::string& text) override;
    void setTimeText(const std::string& text) override;
    void repaint() override;
    void processEvents() override;
    bool escAbort() const override { return m_escAbort; }
    void setEscAbort(bool abort) override { m_escAbort = abort; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void FormCreate();

    bool m_escAbort = false;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

} // namespace widgets
