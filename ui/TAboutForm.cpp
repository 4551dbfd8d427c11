/*
 * Builds the about box and carries the two program-wide switches: "Prompts" turns hints on or off
 * on the listed window classes, and "Warnings" is stored in the shared switches. The constructor
 * resets both switches to on, matching the boxes checked at build, registers the box for
 * re-captioning and captions it in language 0 at once. Each box's toggle then writes straight into
 * the shared switches.
 */
#include "ui/TAboutForm.h"

#include "ui/Recaption.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

    constexpr int kAboutHelp = 1;

    // The windows whose hints follow the "Prompts" switch; the task chooser and the acknowledgements are not
    // among them.
    const char* const kHintWindows[] = { "ui::TTasksForm", "ui::TBoxForm", "ui::TCntForm", "ui::TOptForm",
        "ui::TDistrForm", "ui::TSolutForm", "ui::TTuneForm", "widgets::TWaitForm", "ui::TAboutForm" };

} // namespace

void FormsShowHints(bool on)
{
    widgets::userSwitches().prompts = on;
    // Walks every widget of the application and acts only on top-level windows whose exact class
    // name is listed; a subclass of a listed class does not match.
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->isWindow())
            continue;
        for (const char* name : kHintWindows) {
            if (qstrcmp(w->metaObject()->className(), name) == 0)
                widgets::setWindowHints(w, on);
        }
    }
}

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setModal(true);
    widgets::setHelpContext(this, kAboutHelp);

    ApplLab = new QLabel(QApplication::applicationName() + QStringLiteral(" 1.94"), this);
    ApplLab->setObjectName(QStringLiteral("ApplLab"));
    QFont big = ApplLab->font();
    big.setBold(true);
    // The product line is bold at 1.6 times the default point size, e.g. 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    ApplLab->setFont(big);
    ApplLab->setAlignment(Qt::AlignCenter);
    ThanksLab = new QLabel(this);
    ThanksLab->setObjectName(QStringLiteral("ThanksLab"));
    ThanksLab->setAlignment(Qt::AlignCenter);

    HintsCheck = new QCheckBox(this);
    HintsCheck->setObjectName(QStringLiteral("HintsCheck"));
    HintsCheck->setChecked(true);
    widgets::setAlwaysShowsHint(HintsCheck);
    WarnsCheck = new QCheckBox(this);
    WarnsCheck->setObjectName(QStringLiteral("WarnsCheck"));
    WarnsCheck->setChecked(true);
    connect(HintsCheck, &QCheckBox::toggled, this, &TAboutForm::HintsCheckClick);
    connect(WarnsCheck, &QCheckBox::toggled, this, &TAboutForm::WarnsCheckClick);

    OkBut = new QPushButton(QStringLiteral("Ok"), this);
    OkBut->setObjectName(QStringLiteral("OkBut"));
    OkBut->setDefault(true);
    connect(OkBut, &QPushButton::clicked, this, &TAboutForm::OkButClick);

    auto* switches = new QHBoxLayout;
    switches->addStretch(1);
    switches->addWidget(HintsCheck);
    switches->addSpacing(24);
    switches->addWidget(WarnsCheck);
    switches->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBut);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    layout->setSpacing(12);
    layout->addWidget(ApplLab);
    layout->addWidget(ThanksLab);
    layout->addSpacing(6);
    layout->addLayout(switches);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A new start: both switches on, whatever they were.
    widgets::userSwitches() = {};
    recaption::addWindow(QStringLiteral("TAboutForm"), this);
    // Captions the box in language 0 with no customization now; later language changes reach it
    // through the registration.
    recaption::apply(QStringLiteral("TAboutForm"), this, 0);
}

void TAboutForm::showCentred(QWidget* owner)
{
    adjustSize();
    if (owner) {
        const QRect frame = owner->frameGeometry();
        // Centres the box on the owner's frame, e.g. a frame centred at (500, 400) and a 300 by
        // 200 box put its top-left at (350, 300).
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    OkBut->setFocus();
}

// Stores the Prompts switch and updates the hints of every listed window already built.
void TAboutForm::HintsCheckClick() { FormsShowHints(HintsCheck->isChecked()); }

void TAboutForm::WarnsCheckClick() { widgets::userSwitches().warnings = WarnsCheck->isChecked(); }

} // namespace ui
