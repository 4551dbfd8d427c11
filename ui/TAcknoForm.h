#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

// Thanks to the translators of the French, Italian and Spanish texts. Its texts are the same in every
// language.
class TAcknoForm : public QDialog {
    Q_OBJECT
public:
    explicit TAcknoForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* FrenchCredit;
    QLabel* ItalianCredit; // a small picture
    QLabel* SpanishCredit;
    QPushButton* CloseButton;

    // Shows the box modally (without blocking the caller), centred on the screen.
    void showCentred();

public slots:
    void CloseButtonClick() { accept(); }

private:
    void FormCreate();
};

} // namespace ui
