#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {

// The about box: the product line and the two switches that the whole program consults, "Prompts" (hints
// on the windows) and "Warnings" (confirmations before printing, copying, clearing and leaving). The
// switches are not saved: every start begins with both on.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* ApplLab;
    QLabel* ThanksLab;
    QCheckBox* HintsCheck;
    QCheckBox* WarnsCheck;
    QPushButton* OkBut;

    // Shows the box modally (without blocking the caller), centred on its owner window.
    void showCentred(QWidget* owner);

public slots:
    void OkButClick() { accept(); }
    void HintsCheckClick();
    void WarnsCheckClick();
};

// Hints on or off on the windows that follow the "Prompts" switch: the task page, both libraries, the
// settings, picture, solution, view-point options and progress windows and the about box. Windows are
// recognised by their class; those not built yet are simply not found.
void FormsShowHints(bool on);

} // namespace ui
