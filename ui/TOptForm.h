#pragma once

#include "taskdb/Exchange.h"
#include "taskdb/OptSettings.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace taskdb {
class TDMForm;
class TaskEvents;
class DataModuleUi;
} // namespace taskdb

namespace widgets {
class DbEdit;
class DbCheckBox;
} // namespace widgets

namespace ui {

// The settings window: the optimizer settings page (the active settings beside the current task's, with
// the rows that differ tinted) and the exchange page (switching between the Home, Export and Import
// databases, emptying Export or Import, adding the current task to Export). Shown without blocking.
class TOptForm : public QDialog {
    Q_OBJECT
public:
    TOptForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, QWidget* parent = nullptr);
    ~TOptForm() override;

    taskdb::Exchange& exchange() { return m_exchange; }

    // The active settings into the controls (the data module calls it when they change), then the colours.
    void ShowOptSettings();
    // Tints each row whose active value differs from the current task's.
    void CurrOptSetColors();
    // Enabled states and captions of the exchange page for the active database.
    void ExchControls();
    // Copies the current task to Export (true) or duplicates it (false, for the task chooser).
    int TaskCopying(bool toExport);
    // The caption of a row's label in the language shown.
    QString settingCaption(taskdb::OptRow row) const;

    void retranslate(int language);

    // Screen position of the top of the task page's box navigator, where the window first shows; without it
    // the window sits beside the middle of its parent.
    std::function<int()> firstShowTop;

signals:
    // After each switch attempt, with the active database: the task page's label and every window that
    // shows stored rows follow it.
    void databaseSwitched(int currDB);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Row {
        taskdb::OptRow row;
        QLabel* label;
        QWidget* active;
        QWidget* task;
    };

    void buildOptSheet(QWidget* page);
    void buildExchSheet(QWidget* page);
    void addRow(taskdb::OptRow row, QLabel* label, QWidget* active, QWidget* task, const QString& name);
    QSpinBox* upDown(taskdb::OptRow row, const char* name);
    widgets::DbEdit* taskEdit(const char* field, const char* name);
    QString activeText(const Row& row) const;
    QString taskText(const Row& row) const;
    // The one way a value reaches the active settings from an up-down, clicked or typed: stored when it lies in
    // the row's range (the up-down then shows what was stored), else refused with the range in the message.
    bool takeValue(taskdb::OptRow row, QSpinBox* box, qint64 value);
    void upDownClick(taskdb::OptRow row, QSpinBox* box);
    void QwDBEdChange();
    void firstPlacement();

    // The fields whose text is checked when it is taken (Enter, leaving the field) rather than key by key.
    // A gap edit, with its last valid text, which Esc puts back.
    struct GapField {
        taskdb::OptRow row;
        QLineEdit* edit;
        QString lastValid;
    };
    // An up-down that takes a typed number (all but Intensity); Esc puts the active value back.
    struct TypedField {
        taskdb::OptRow row;
        QSpinBox* box;
    };
    // The field that is this object; null for any other.
    GapField* gapField(const QObject* object);
    const TypedField* typedField(const QObject* object) const;
    // A field's keys and focus changes; true when the event is used up.
    bool gapEditEvent(GapField& field, QEvent* event);
    bool upDownEvent(const TypedField& field, QEvent* event);
    // A field's exit check; false (with the message shown, the focus back in the field) when the text is refused.
    bool gapExit(const GapField& field);
    bool upDownExit(const TypedField& field);
    // Runs an exit check, one at a time: the focus moves of a refusal (its message box, the way back to the
    // field) start none of their own.
    bool runExitCheck(QWidget* field, const std::function<bool()>& check);
    // The exit check of the field with the focus; true when no such field has it.
    bool focusedFieldExit();

    void LastCheckClick();
    void TaskRadioClick();
    void KeepRadioClick();
    void DefltButtonClick();
    void AddButtonClick();
    void switchTo(int index);
    void ClearButtonClick();
    void ExchSheetShow();

    taskdb::TDMForm& m_dm;
    taskdb::TaskEvents& m_events;
    taskdb::DataModuleUi& m_ui;
    taskdb::Exchange m_exchange;
    std::vector<Row> m_rows;
    std::vector<int> m_recaptionIds;
    std::vector<GapField> m_gapFields;
    std::vector<TypedField> m_typedFields;
    bool m_validating = false;

public:
    // Controls, named as the window's components.
    QTabWidget* SettingPages = nullptr;
    QWidget* OptSheet = nullptr;
    QWidget* ExchSheet = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label13 = nullptr;
    QSpinBox *PowerUpDn = nullptr, *TimeUpDn = nullptr, *RandUpDn = nullptr, *QwUpDn = nullptr, *QcUpDn = nullptr,
             *QrUpDn = nullptr, *OverUpDn = nullptr, *QgUpDn = nullptr;
    QCheckBox* LastCheck = nullptr;
    QLineEdit *BBEdit = nullptr, *BWEdit = nullptr;
    widgets::DbEdit *PowerDBEd = nullptr, *TimeDBEd = nullptr, *RandDBEd = nullptr, *QwDBEd = nullptr,
                    *QcDBEd = nullptr, *QrDBEd = nullptr, *BBDBEd = nullptr, *BWDBEd = nullptr, *OverDBEd = nullptr;
    QLineEdit *QwEditDB = nullptr, *QgEditDB = nullptr;
    widgets::DbCheckBox* LastDBCheck = nullptr;
    QRadioButton *KeepRadio = nullptr, *TaskRadio = nullptr;
    QPushButton *DefltButton = nullptr, *CloseButton = nullptr;
    QPushButton *AddButton = nullptr, *ExpButton = nullptr, *ImpButton = nullptr, *HomeButton = nullptr,
                *ClearButton = nullptr;
};

} // namespace ui
