/*
 * The settings window has two pages. The first sets the optimizer: each row pairs an active
 * control with the current task's read-only figure, and both are coloured by whether the two
 * values differ. The second holds the exchange buttons, which copy tasks and switch or empty
 * databases through the Exchange member. Typed fields (the two gap edits and every typed up-down)
 * are checked through the event filter on Enter, on leaving the field, when the window is
 * deactivated and when it closes, and runExitCheck keeps a refusal's message box from starting a
 * second check. ShowOptSettings writes ActiveOpt into the controls with signals blocked,
 * CurrOptSetColors refreshes the task column and recolours the rows, and ExchControls recomputes
 * the exchange buttons after every action that can change the database or its tasks.
 */
#include "ui/TOptForm.h"

#include "lang/Texts.h"
#include "taskdb/BoxImport.h"
#include "taskdb/DataModule.h"
#include "taskdb/TaskEvents.h"
#include "ui/Recaption.h"
#include "ui/WindowParts.h"
#include "widgets/DataControls.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"
#include "widgets/MessageBox.h"
#include "widgets/Placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace ui {

using taskdb::OptRow;

namespace {

    // kSettingsHelp is the help context of the whole window and kExchangeHelp that of the exchange
    // page. kControlWidth is the one fixed width of every active control and task figure, so the
    // two columns line up.
    constexpr int kSettingsHelp = 13;
    constexpr int kExchangeHelp = 15;
    constexpr int kControlWidth = 96;

    // Hourglass and a disabled window for as long as a command runs, restored however it ends.
    class BusyWindow {
    public:
        // The constructor pushes the override cursor and disables the window. The destructor
        // reverses both, so each instance pops only the cursor it pushed.
        explicit BusyWindow(QWidget* window)
            : m_window(window)
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_window->setEnabled(false);
        }
        ~BusyWindow()
        {
            m_window->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
        // Copying is forbidden so that no second destructor re-enables the window or pops a cursor
        // twice.
        BusyWindow(const BusyWindow&) = delete;
        BusyWindow& operator=(const BusyWindow&) = delete;

    private:
        QWidget* m_window;
    };

    // A figure of the task beside the active settings: shown only, lined up with the settings.
    template <typename Edit> Edit* taskFigure(Edit* edit, const char* name)
    {
        // Read-only and disabled, so the user never edits a task figure here. The same pointer is
        // returned so the call can wrap a new edit in one expression.
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setEnabled(false);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(kControlWidth);
        return edit;
    }

    void setBackground(QWidget* widget, std::uint32_t rgb)
    {
        // The colour is written as six zero-padded hex digits, so 0x00FF00 becomes "#00ff00", not
        // "#ff00".
        widget->setStyleSheet(QStringLiteral("background-color: #%1;").arg(rgb, 6, 16, QLatin1Char('0')));
    }

    // An up-down whose edit lets every key through: the text is checked when it is taken (Enter, leaving the
    // field), where a refusal can say why, instead of keys that are silently ignored.
    class TypedUpDown : public QSpinBox {
    public:
        using QSpinBox::QSpinBox;

    protected:
        QValidator::State validate(QString& text, int& pos) const override
        {
            // QSpinBox's own check decides first. Only Invalid is changed, and Acceptable and
            // Intermediate pass as they are.
            const QValidator::State state = QSpinBox::validate(text, pos);
            // Turning Invalid into Intermediate keeps text such as "abc" in the edit until
            // upDownExit parses it and can refuse it with a message.
            return state == QValidator::Invalid ? QValidator::Intermediate : state;
        }
    };

    bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

    // A message box or another window taking the focus is not leaving the field.
    bool leavesField(const QEvent* focusOut)
    {
        // Callers pass only FocusOut events, so the cast to QFocusEvent holds. Deactivation of the
        // window is handled separately in changeEvent.
        const Qt::FocusReason reason = static_cast<const QFocusEvent*>(focusOut)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

} // namespace

TOptForm::TOptForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_dm(dm)
    , m_events(events)
    , m_ui(ui)
    , m_exchange(dm, events, ui)
{
    setObjectName(QStringLiteral("OptForm"));
    // Not modal, so it can stay open beside the page that opened it. Together with SetFixedSize
    // below, the user cannot resize it.
    setModal(false);
    widgets::setHelpContext(this, kSettingsHelp);

    // Page 0 is the settings page and page 1 the exchange page. Their tab captions stay empty
    // until retranslate fills them.
    SettingPages = new QTabWidget(this);
    SettingPages->setObjectName(QStringLiteral("SettingPages"));
    OptSheet = new QWidget;
    OptSheet->setObjectName(QStringLiteral("OptSheet"));
    ExchSheet = new QWidget;
    ExchSheet->setObjectName(QStringLiteral("ExchSheet"));
    widgets::setHelpContext(ExchSheet, kExchangeHelp);
    SettingPages->addTab(OptSheet, QString());
    SettingPages->addTab(ExchSheet, QString());
    // Both sheets must be built before ShowOptSettings and ExchControls run at the end of the
    // constructor, since those use every control.
    buildOptSheet(OptSheet);
    buildExchSheet(ExchSheet);

    CloseButton = plainButton(this, "CloseButton");
    // close() goes through closeEvent, so a field with untaken text is checked before the window
    // can hide.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SettingPages);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Entering the exchange page refreshes its buttons and focuses one of them. The settings page
    // puts the focus on Close, so no field starts with it.
    connect(SettingPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (SettingPages->widget(index) == ExchSheet)
            ExchSheetShow();
        else
            CloseButton->setFocus();
    });
    // After Exchange switches the database, the exchange buttons are recomputed and the database
    // index is passed on to listeners of this window.
    m_exchange.databaseSwitched = [this](int db) {
        ExchControls();
        emit databaseSwitched(db);
    };

    recaption::addWindow(QStringLiteral("TOptForm"), this);
    // The empty button's caption comes from the caption table, filled after the windows' own texts.
    m_recaptionIds.push_back(
        lang::registerRecaption(lang::RecaptionStage::AfterTables, [this](int) { ExchControls(); }));
    // Order matters: captions first, then the controls from ActiveOpt, then the button states with
    // the caption they may set.
    retranslate(lang::Language());
    ShowOptSettings();
    ExchControls();
}

TOptForm::~TOptForm()
{
    // Without this, a later recaption pass would call ExchControls on a destroyed window.
    for (int id : m_recaptionIds)
        lang::unregisterRecaption(id);
}

QSpinBox* TOptForm::upDown(OptRow row, const char* name)
{
    // Each row has its own minimum, maximum and step, so the range and the arrow step follow the
    // setting.
    const taskdb::OptRowRange range = taskdb::optRowRange(row);
    // Intensity changes only through the arrows, as the read-only edit beside an up-down; the others also
    // take a number typed into them.
    const bool typed = row != OptRow::Intens;
    QSpinBox* box = typed ? new TypedUpDown : new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(range.range.min, range.range.max);
    box->setSingleStep(range.step);
    // Without wrapping, an arrow press at the maximum stays at the maximum instead of jumping to
    // the minimum.
    box->setWrapping(false);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(kControlWidth);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    if (typed) {
        // A typed number is taken whole, not keystroke by keystroke.
        box->setKeyboardTracking(false);
        // The filter lets upDownEvent see Enter, Esc and focus-out first. m_typedFields maps the
        // box back to its row.
        box->installEventFilter(this);
        m_typedFields.push_back({ row, box });
    } else {
        // The spin box's inner line edit becomes read-only, so only the arrows change the
        // intensity.
        box->findChild<QLineEdit*>()->setReadOnly(true);
    }
    // Fires for arrow steps and, with keyboard tracking off, once for typed text when it is taken.
    // Every change made from code blocks signals so that this handler does not run.
    connect(box, &QSpinBox::valueChanged, this, [this, row, box](int) { upDownClick(row, box); });
    return box;
}

widgets::DbEdit* TOptForm::taskEdit(const char* field, const char* name)
{
    // The edit is bound to the named field of the tasks table and shows that field of the current
    // task.
    return taskFigure(new widgets::DbEdit(m_dm.tasks, QString::fromLatin1(field)), name);
}

QString TOptForm::settingCaption(OptRow row) const
{
    // The label's own text is returned, so captions follow the current language. The English
    // caption is used for a row that has no label (yet).
    for (const Row& r : m_rows) {
        if (r.row == row)
            return r.label->text().trimmed();
    }
    return taskdb::englishSettingCaption(row);
}

void TOptForm::addRow(OptRow row, QLabel* label, QWidget* active, QWidget* task, const QString& name)
{
    label->setObjectName(name);
    // The order of m_rows is the order of the grid lines built in buildOptSheet.
    m_rows.push_back({ row, label, active, task });
}

void TOptForm::buildOptSheet(QWidget* page)
{
    auto* grid = new QGridLayout;
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel;
    Label2->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(Label1, 0, 1, Qt::AlignCenter);
    grid->addWidget(Label2, 0, 2, Qt::AlignCenter);

    PowerUpDn = upDown(OptRow::Intens, "PowerUpDn");
    TimeUpDn = upDown(OptRow::Time, "TimeUpDn");
    RandUpDn = upDown(OptRow::Rand, "RandUpDn");
    QwUpDn = upDown(OptRow::Qw, "QwUpDn");
    QcUpDn = upDown(OptRow::Qc, "QcUpDn");
    QrUpDn = upDown(OptRow::Qr, "QrUpDn");
    OverUpDn = upDown(OptRow::Over, "OverUpDn");
    QgUpDn = upDown(OptRow::Qg, "QgUpDn");
    LastCheck = new QCheckBox;
    LastCheck->setObjectName(QStringLiteral("LastCheck"));
    connect(LastCheck, &QCheckBox::clicked, this, &TOptForm::LastCheckClick);
    // Gap edits are plain line edits with the filter installed. lastValid starts empty and is
    // filled on focus-in when the text is a valid gap.
    auto gapEdit = [this](OptRow row, const char* name) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(kControlWidth);
        edit->installEventFilter(this);
        m_gapFields.push_back({ row, edit, QString() });
        return edit;
    };
    BBEdit = gapEdit(OptRow::BB, "BBEdit");
    BWEdit = gapEdit(OptRow::BW, "BWEdit");

    PowerDBEd = taskEdit("Power", "PowerDBEd");
    TimeDBEd = taskEdit("Time", "TimeDBEd");
    RandDBEd = taskEdit("Rand", "RandDBEd");
    QcDBEd = taskEdit("Qc", "QcDBEd");
    QrDBEd = taskEdit("Qr", "QrDBEd");
    BBDBEd = taskEdit("BB", "BBDBEd");
    BWDBEd = taskEdit("BW", "BWDBEd");
    OverDBEd = taskEdit("Over", "OverDBEd");
    // The task keeps the weight and bind group factors in one field: a hidden edit follows it and fills
    // the two shown ones.
    QwDBEd = taskEdit("Qw", "QwDBEd");
    // QwDBEd has a parent but no place in the layout. It stays hidden, and its textChanged feeds
    // the two shown factor edits.
    QwDBEd->setParent(page);
    QwDBEd->hide();
    connect(QwDBEd, &QLineEdit::textChanged, this, &TOptForm::QwDBEdChange);
    QwEditDB = taskFigure(new QLineEdit, "QwEditDB");
    QgEditDB = taskFigure(new QLineEdit, "QgEditDB");
    LastDBCheck = new widgets::DbCheckBox(m_dm.tasks, QStringLiteral("Last"));
    LastDBCheck->setObjectName(QStringLiteral("LastDBCheck"));
    LastDBCheck->setBoxReadOnly(true);
    LastDBCheck->setEnabled(false);

    // The call order sets the screen order of the rows. The label object names follow no sequence:
    // Over's label is Label18.
    addRow(OptRow::Intens, new QLabel, PowerUpDn, PowerDBEd, QStringLiteral("Label3"));
    addRow(OptRow::Time, new QLabel, TimeUpDn, TimeDBEd, QStringLiteral("Label4"));
    addRow(OptRow::Rand, new QLabel, RandUpDn, RandDBEd, QStringLiteral("Label5"));
    addRow(OptRow::Qw, new QLabel, QwUpDn, QwEditDB, QStringLiteral("Label6"));
    addRow(OptRow::Qc, new QLabel, QcUpDn, QcDBEd, QStringLiteral("Label7"));
    addRow(OptRow::Qr, new QLabel, QrUpDn, QrDBEd, QStringLiteral("Label8"));
    addRow(OptRow::Last, new QLabel, LastCheck, LastDBCheck, QStringLiteral("Label9"));
    addRow(OptRow::BB, new QLabel, BBEdit, BBDBEd, QStringLiteral("Label10"));
    addRow(OptRow::BW, new QLabel, BWEdit, BWDBEd, QStringLiteral("Label11"));
    addRow(OptRow::Over, new QLabel, OverUpDn, OverDBEd, QStringLiteral("Label18"));
    addRow(OptRow::Qg, new QLabel, QgUpDn, QgEditDB, QStringLiteral("Label12"));
    int line = 1;
    for (const Row& r : m_rows) {
        grid->addWidget(r.label, line, 0);
        grid->addWidget(r.active, line, 1, Qt::AlignCenter);
        grid->addWidget(r.task, line, 2, Qt::AlignCenter);
        ++line;
    }

    KeepRadio = new QRadioButton;
    KeepRadio->setObjectName(QStringLiteral("KeepRadio"));
    TaskRadio = new QRadioButton;
    TaskRadio->setObjectName(QStringLiteral("TaskRadio"));
    // Only the starting state: ShowOptSettings later sets both radios from TaskOptSet.
    TaskRadio->setChecked(true);
    connect(KeepRadio, &QRadioButton::clicked, this, &TOptForm::KeepRadioClick);
    connect(TaskRadio, &QRadioButton::clicked, this, &TOptForm::TaskRadioClick);
    // Created without a parent; adding it to the layout gives it the page as parent.
    DefltButton = plainButton(nullptr, "DefltButton");
    connect(DefltButton, &QPushButton::clicked, this, &TOptForm::DefltButtonClick);
    auto* radios = new QVBoxLayout;
    radios->addWidget(KeepRadio);
    radios->addWidget(TaskRadio);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(radios);
    bottom->addStretch();
    bottom->addWidget(DefltButton, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    // textChanged fires only on later changes, so the two factor edits are filled once here for
    // the task already current.
    QwDBEdChange();
}

void TOptForm::buildExchSheet(QWidget* page)
{
    Label13 = new QLabel;
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setAlignment(Qt::AlignCenter);
    QFont bold = Label13->font();
    bold.setBold(true);
    Label13->setFont(bold);
    // Each exchange handler runs inside widgets::guarded, with a fixed minimum width so the
    // buttons stack evenly.
    auto button = [this](const char* name, void (TOptForm::*handler)()) {
        QPushButton* b = plainButton(nullptr, name);
        b->setMinimumWidth(220);
        connect(b, &QPushButton::clicked, this, [this, handler] { widgets::guarded([&] { (this->*handler)(); }); });
        return b;
    };
    AddButton = button("AddButton", &TOptForm::AddButtonClick);
    HomeButton = plainButton(nullptr, "HomeButton");
    ExpButton = plainButton(nullptr, "ExpButton");
    ImpButton = plainButton(nullptr, "ImpButton");
    // Home, Exp and Imp get indices 0, 1 and 2 for switchTo, whatever order the layout shows them
    // in.
    int index = 0;
    for (QPushButton* b : { HomeButton, ExpButton, ImpButton }) {
        b->setMinimumWidth(220);
        connect(b, &QPushButton::clicked, this, [this, index] { widgets::guarded([&] { switchTo(index); }); });
        ++index;
    }
    ClearButton = button("ClearButton", &TOptForm::ClearButtonClick);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label13);
    layout->addSpacing(10);
    // The screen order is Add, Exp, Imp, Home, Clear, which is not the index order above.
    for (QPushButton* b : { AddButton, ExpButton, ImpButton, HomeButton, ClearButton })
        layout->addWidget(b, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void TOptForm::retranslate(int language) { recaption::apply(QStringLiteral("TOptForm"), this, language); }

void TOptForm::ShowOptSettings()
{
    const taskdb::OptimizerSettings& opt = m_dm.ActiveOpt;
    for (const Row& r : m_rows) {
        // Only up-down rows are set in this loop. The gap edits and the Last check box are set
        // just below.
        if (auto* box = qobject_cast<QSpinBox*>(r.active)) {
            // Set from code: the click handlers do not run.
            const QSignalBlocker block(box);
            box->setValue(taskdb::activeControlValue(opt, r.row));
        }
    }
    BBEdit->setText(QString::number(opt.BB));
    BWEdit->setText(QString::number(opt.BW));
    LastCheck->setChecked(opt.LastOff);
    // The two radios always show opposite states of TaskOptSet.
    KeepRadio->setChecked(!m_dm.TaskOptSet);
    TaskRadio->setChecked(m_dm.TaskOptSet);
    CurrOptSetColors();
}

QString TOptForm::activeText(const Row& row) const
{
    // A spin box gives its number and a line edit its text. Anything else, such as a check box,
    // gives an empty text.
    if (auto* box = qobject_cast<QSpinBox*>(row.active))
        return QString::number(box->value());
    if (auto* edit = qobject_cast<QLineEdit*>(row.active))
        return edit->text();
    return {};
}

QString TOptForm::taskText(const Row& row) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(row.task))
        return edit->text();
    return {};
}

void TOptForm::CurrOptSetColors()
{
    // The task column first follows the current task, then the rows compare against it.
    for (widgets::DbEdit* edit : { PowerDBEd, TimeDBEd, RandDBEd, QcDBEd, QrDBEd, BBDBEd, BWDBEd, OverDBEd, QwDBEd })
        edit->refresh();
    LastDBCheck->refresh();
    for (const Row& r : m_rows) {
        // Last's two controls give no text to compare, so they keep their own look.
        if (r.row == OptRow::Last)
            continue;
        const bool differ = taskdb::optValuesDiffer(r.row, activeText(r), taskText(r));
        const std::uint32_t color = differ ? taskdb::kOptDifferentColor : taskdb::kOptSameColor;
        setBackground(r.active, color);
        setBackground(r.task, color);
    }
}

void TOptForm::QwDBEdChange()
{
    // A closed or empty task table clears both factor edits instead of reading a missing record.
    if (m_dm.tasks.isOpen() && !m_dm.tasks.isEmpty()) {
        const taskdb::CombinedTaskTexts t = taskdb::combinedTaskTexts(m_dm.tasks.asInt("Qw"));
        QwEditDB->setText(t.qw);
        QgEditDB->setText(t.qg);
    } else {
        QwEditDB->clear();
        QgEditDB->clear();
    }
}

bool TOptForm::takeValue(OptRow row, QSpinBox* box, qint64 value)
{
    // On a refusal the control is left as it is and the caller decides how to restore it.
    if (!taskdb::setActiveSetting(m_dm.ActiveOpt, row, value, m_ui))
        return false;
    // The up-down shows what was stored: a typed 35 in the bind group row is taken as 30.
    const QSignalBlocker block(box);
    box->setValue(taskdb::activeControlValue(m_dm.ActiveOpt, row));
    CurrOptSetColors();
    return true;
}

void TOptForm::upDownClick(OptRow row, QSpinBox* box)
{
    // A refused arrow step puts the up-down back to the stored value. Signals are blocked so this
    // handler does not run again.
    if (!takeValue(row, box, box->value())) {
        const QSignalBlocker block(box);
        box->setValue(taskdb::activeControlValue(m_dm.ActiveOpt, row));
    }
}

void TOptForm::LastCheckClick()
{
    // The check box maps to 1 (checked) or 0 as the Last setting.
    taskdb::setActiveSetting(m_dm.ActiveOpt, OptRow::Last, LastCheck->isChecked() ? 1 : 0, m_ui);
    CurrOptSetColors();
}

void TOptForm::TaskRadioClick()
{
    // When TaskRadio is checked, TaskOptFetch runs and then the controls are shown again from
    // ActiveOpt.
    m_dm.TaskOptSet = TaskRadio->isChecked();
    m_events.TaskOptFetch();
    ShowOptSettings();
}

// After a Keep click TaskRadio is unchecked, so TaskOptSet becomes false. Nothing is reloaded and
// the active settings stay as they are.
void TOptForm::KeepRadioClick() { m_dm.TaskOptSet = TaskRadio->isChecked(); }

void TOptForm::DefltButtonClick()
{
    // The defaults are written first, then every control and colour is shown again from ActiveOpt.
    taskdb::DefaultOpt(m_dm, m_ui, false);
    ShowOptSettings();
}

TOptForm::GapField* TOptForm::gapField(const QObject* object)
{
    // The returned pointer stays valid because m_gapFields only grows while the sheet is built.
    for (GapField& field : m_gapFields) {
        if (field.edit == object)
            return &field;
    }
    return nullptr;
}

const TOptForm::TypedField* TOptForm::typedField(const QObject* object) const
{
    for (const TypedField& field : m_typedFields) {
        if (field.box == object)
            return &field;
    }
    return nullptr;
}

bool TOptForm::runExitCheck(QWidget* field, const std::function<bool()>& check)
{
    // A check's message box can move the focus or deactivate the window, which would start another
    // check. Returning true while one runs stops checks from piling up.
    if (m_validating)
        return true;
    m_validating = true;
    bool ok = false;
    {
        // The refusal is this window's, whichever window the user went to.
        widgets::MessageOwner owner(this);
        ok = check();
    }
    if (!ok) {
        // Back to the field, in this window, for the user to mend the value.
        raise();
        activateWindow();
        field->setFocus();
    }
    // Reset only after the focus is back, so that this FocusIn sees m_validating set and leaves
    // lastValid alone.
    m_validating = false;
    return ok;
}

bool TOptForm::gapExit(const GapField& field)
{
    return runExitCheck(field.edit, [this, &field] {
        // The text is passed by pointer so setGapFromText can rewrite it. It is written back
        // whether or not it was accepted.
        QString text = field.edit->text();
        const bool ok = taskdb::setGapFromText(m_dm.ActiveOpt, field.row, &text, m_ui);
        field.edit->setText(text);
        if (ok)
            CurrOptSetColors();
        return ok;
    });
}

bool TOptForm::upDownExit(const TypedField& field)
{
    return runExitCheck(field.box, [this, &field] {
        // A text that is no whole number is refused as a number out of range would be, with the range.
        const qint64 value
            = taskdb::parseWholeNumber(field.box->text().trimmed()).value_or(std::numeric_limits<qint64>::max());
        return takeValue(field.row, field.box, value);
    });
}

bool TOptForm::focusedFieldExit()
{
    // Only the field with the focus can hold text that has not been taken.
    QWidget* focus = QApplication::focusWidget();
    if (GapField* gap = gapField(focus))
        return gapExit(*gap);
    if (const TypedField* typed = typedField(focus))
        return upDownExit(*typed);
    // With the focus anywhere else there is nothing to take, so leaving goes ahead.
    return true;
}

bool TOptForm::gapEditEvent(GapField& field, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // The text is trimmed, and it becomes lastValid only when gapValue accepts it. This is
        // skipped during a check, so refused text never becomes lastValid.
        if (!m_validating) {
            field.edit->setText(field.edit->text().trimmed());
            if (taskdb::gapValue(field.edit->text()))
                field.lastValid = field.edit->text();
        }
        return false;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            // Esc brings back the last valid text. The stored setting is not touched, since that
            // text was already taken.
            field.edit->setText(field.lastValid);
            return true;
        }
        if (isEnterKey(key)) {
            // An accepted Enter moves from BB to BW and from BW to Close. On a refusal
            // runExitCheck has already put the focus back in the field.
            if (gapExit(field))
                (field.edit == BBEdit ? static_cast<QWidget*>(BWEdit) : CloseButton)->setFocus();
            return true;
        }
        return false;
    }
    case QEvent::FocusOut:
        // The event returns false either way, so the edit still handles its own focus-out.
        if (leavesField(event))
            gapExit(field);
        return false;
    default:
        return false;
    }
}

bool TOptForm::upDownEvent(const TypedField& field, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            // Esc puts the stored value back with signals blocked, so upDownClick does not run.
            const QSignalBlocker block(field.box);
            field.box->setValue(taskdb::activeControlValue(m_dm.ActiveOpt, field.row));
            field.box->selectAll();
            return true;
        }
        if (isEnterKey(key)) {
            if (upDownExit(field))
                field.box->selectAll();
            return true;
        }
        return false;
    }
    case QEvent::FocusOut:
        // Once the text is taken, the spin box handles focus-out as usual. Otherwise (a refusal,
        // or the focus moving to another window or a popup) the event goes only to the inner edit.
        if (leavesField(event) && upDownExit(field))
            return false;
        // An up-down puts its last value back over a text it has not taken: only its edit hears that the focus
        // went, and the text stays for the user to mend (or to be taken when the window is left).
        QCoreApplication::sendEvent(field.box->findChild<QLineEdit*>(), event);
        return true;
    default:
        return false;
    }
}

bool TOptForm::eventFilter(QObject* watched, QEvent* event)
{
    bool usedUp = false;
    if (GapField* gap = gapField(watched))
        usedUp = gapEditEvent(*gap, event);
    else if (const TypedField* typed = typedField(watched))
        usedUp = upDownEvent(*typed, event);
    // True swallows the event. Everything else goes on to the normal dialog handling.
    return usedUp || QDialog::eventFilter(watched, event);
}

void TOptForm::keyPressEvent(QKeyEvent* event)
{
    // No button is the window's default: Enter that no field took presses nothing. (On a button with the focus the
    // program's Enter filter has pressed that button.)
    if (isEnterKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

void TOptForm::ExchControls()
{
    // Which buttons are enabled follows from the current database and whether the task table holds
    // any record.
    const taskdb::ExchangeControls c = taskdb::ExchControls(m_dm.CurrDB, m_dm.tasks.isOpen() && !m_dm.tasks.isEmpty());
    AddButton->setEnabled(c.addEnabled);
    HomeButton->setEnabled(c.homeEnabled);
    ExpButton->setEnabled(c.expEnabled);
    ImpButton->setEnabled(c.impEnabled);
    ClearButton->setEnabled(c.clearEnabled);
    // An empty caption leaves the button's text as it is. The AfterTables callback calls this
    // again once the caption table is filled.
    const QString caption = lang::CapText(c.clearCaption);
    if (!caption.isEmpty())
        ClearButton->setText(caption);
}

void TOptForm::ExchSheetShow()
{
    ExchControls();
    // The focus goes to Add if it is enabled, else to Home. If neither is enabled it stays where
    // it is.
    if (AddButton->isEnabled())
        AddButton->setFocus();
    else if (HomeButton->isEnabled())
        HomeButton->setFocus();
}

int TOptForm::TaskCopying(bool toExport)
{
    // Copying can change the database's tasks, so the buttons are recomputed before the id is
    // returned.
    const int id = m_exchange.TaskCopying(toExport);
    ExchControls();
    return id;
}

// true selects export; the Add handler drops the returned id.
void TOptForm::AddButtonClick() { TaskCopying(true); }

void TOptForm::switchTo(int index)
{
    {
        BusyWindow busy(this);
        // Index 0 goes home, and 1 or 2 goes through SwitchDB.
        if (index == 0)
            m_exchange.switchHome();
        else
            m_exchange.SwitchDB(index);
        // The controls are refreshed while the window is still disabled. ExchSheetShow runs after
        // the busy scope ends, because a disabled window cannot give a button the focus.
        ShowOptSettings();
    }
    ExchSheetShow();
}

void TOptForm::ClearButtonClick()
{
    // Once the database is emptied, the buttons are recomputed and the focus goes to Home.
    m_exchange.emptyActiveDatabase();
    ExchControls();
    HomeButton->setFocus();
}

void TOptForm::firstPlacement()
{
    // The window is placed against the top-level window of its parent, or at the origin when it
    // has no parent.
    QWidget* page = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize size = frameGeometry().size();
    int left = 0, top = 0;
    if (page) {
        const QRect p = page->frameGeometry();
        // The window starts 4 pixels inside the page's right edge: a page at left 100 and 800 wide
        // gives left 896. It goes at half the page's height unless firstShowTop supplies a top.
        left = p.left() + p.width() - 4;
        top = firstShowTop ? firstShowTop() : p.top() + p.height() / 2;
    }
    if (const QScreen* screen = page ? page->screen() : this->screen()) {
        const QRect s = screen->geometry();
        // Only the screen's width and height are used. On a 1920-wide screen a 400-wide window
        // gets left at most 1518, and 30 pixels stay free below it.
        left = std::min(left, s.width() - size.width() - 2);
        top = std::min(top, s.height() - size.height() - 30);
    }
    // A window larger than the screen would get a negative position, so both coordinates are kept
    // at 0 or more.
    move(std::max(left, 0), std::max(top, 0));
}

void TOptForm::showEvent(QShowEvent* event)
{
    // Placement runs after the base showEvent and only while FirstShowOpt is set, which is then
    // cleared.
    QDialog::showEvent(event);
    if (m_dm.FirstShowOpt) {
        firstPlacement();
        m_dm.FirstShowOpt = false;
    }
    // The current task or database may have changed while the window was hidden, so colours and
    // buttons are refreshed on every show.
    CurrOptSetColors();
    ExchControls();
}

void TOptForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Gaining activation recomputes the buttons. Losing it while visible takes the focused field's
    // text, which focus-out events skip.
    if (isActiveWindow()) {
        ExchControls();
    } else if (isVisible()) {
        focusedFieldExit();
    }
}

void TOptForm::closeEvent(QCloseEvent* event)
{
    // A refused field keeps the window open with the focus back on that field.
    if (!focusedFieldExit()) {
        event->ignore();
        return;
    }
    // The focus leaves the field, whose text has just been taken, before the window hides.
    CloseButton->setFocus();
    // Closing goes past reject(), which Esc must not reach.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

// The window has no cancel: Esc leaves it open, and closing always passes the close step above.
void TOptForm::reject() { }

} // namespace ui
