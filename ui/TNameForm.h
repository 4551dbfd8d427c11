#pragma once

#include "taskdb/Exchange.h"

#include <QDialog>

class QPushButton;

namespace taskdb {
class DataModuleUi;
class TDMForm;
class TaskEvents;
} // namespace taskdb

namespace widgets {
class DataGrid;
}

namespace ui {

class TTasksForm;

// The task chooser: every task of the active database in one grid on the task page's own cursor, so that
// moving the selection moves the current task of the whole program. Delete and duplicate act on the current
// task.
class TNameForm : public QDialog {
    Q_OBJECT
public:
    TNameForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, TTasksForm* tasks = nullptr,
        QWidget* parent = nullptr);

    widgets::DataGrid* DBGrid1;
    QPushButton* DeleteButton;
    QPushButton* DuplButton;
    QPushButton* CloseButton;

    // Shows the chooser modally (without blocking the caller) with its top-left corner at the point, kept
    // on the screen.
    void showAt(const QPoint& topLeft);

public slots:
    void DeleteButtonClick();
    void DuplButtonClick();
    void CloseButtonClick() { close(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormClose();

    taskdb::TDMForm& m_dm;
    taskdb::TaskEvents& m_events;
    TTasksForm* m_tasks;
    taskdb::Exchange m_exchange;
};

} // namespace ui
