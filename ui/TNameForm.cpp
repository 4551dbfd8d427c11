#include "ui/TNameForm.h"

#include "taskdb/DataModule.h"
#include "taskdb/TaskEvents.h"
#include "ui/Recaption.h"
#include "ui/TTasksForm.h"
#include "widgets/DataControls.h"
#include "widgets/MessageBox.h"
#include "widgets/Placement.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;

namespace {

    constexpr int kMsgDbEmpty = 13;

    widgets::GridColumn column(const char* field, int width)
    {
        widgets::GridColumn c;
        c.field = QString::fromLatin1(field);
        c.width = width;
        c.readOnly = true;
        return c;
    }

    // A control can take the focus when it and every window part that holds it are visible and enabled.
    bool canFocus(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

} // namespace

TNameForm::TNameForm(
    taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, TTasksForm* tasks, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_events(events)
    , m_tasks(tasks)
    , m_exchange(dm, events, ui)
{
    setObjectName(QStringLiteral("NameForm"));
    setModal(true);

    DBGrid1 = new widgets::DataGrid(dm.tasks, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The date column is as wide as a date that the grid shows, never narrower than 72.
    const QString sampleDate = QDate(2026, 9, 28).toString(Qt::ISODate);
    const int dateWidth = std::max(72, DBGrid1->fontMetrics().horizontalAdvance(sampleDate) + 12);
    DBGrid1->setColumns({ column("Name", 181), column("Date", dateWidth), column("Solut", 60), column("Descr", 120) });
    DBGrid1->setGridReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setToolTip(QStringLiteral("Select stored task"));
    connect(DBGrid1, &widgets::DataGrid::keyDown, this, [this](int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            close();
    });
    connect(DBGrid1, &widgets::DataGrid::doubleClickedCell, this, &TNameForm::close);

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    DeleteButton = button("DeleteButton");
    DuplButton = button("DuplButton");
    CloseButton = button("CloseButton");
    CloseButton->setDefault(true);
    connect(DeleteButton, &QPushButton::clicked, this, &TNameForm::DeleteButtonClick);
    connect(DuplButton, &QPushButton::clicked, this, &TNameForm::DuplButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TNameForm::CloseButtonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : { DeleteButton, DuplButton, CloseButton })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    resize(482, 290);

    recaption::addWindow(QStringLiteral("TNameForm"), this);
    recaption::apply(QStringLiteral("TNameForm"), this, 0);
}

void TNameForm::showAt(const QPoint& topLeft)
{
    // Placed again once shown: only a shown window knows the size of its frame, which must stay on the screen.
    move(topLeft);
    show();
    widgets::placeWindow(this, QRect(topLeft, size()));
    raise();
    activateWindow();
    DBGrid1->setFocus();
}

void TNameForm::showEvent(QShowEvent* event)
{
    // Duplicating stays inside the Home database.
    const bool hasTasks = m_dm.tasks.isOpen() && !m_dm.tasks.isEmpty();
    DuplButton->setEnabled(taskdb::ExchControls(m_dm.CurrDB, hasTasks).duplicateEnabled);
    QDialog::showEvent(event);
}

void TNameForm::DeleteButtonClick()
{
    if (!m_dm.tasks.isOpen() || m_dm.tasks.recordCount() < 1) {
        widgets::messageBox(MsgType::Confirmation, Buttons::Ok, widgets::msgText(kMsgDbEmpty), 0, this);
        return;
    }
    // Deleting a task takes its solution with it: asked even with the Warnings switch off.
    if (widgets::messageBox(MsgType::Confirmation, Buttons::OkCancel, QStringLiteral("Delete record?"), 0, this)
        != Answer::Ok)
        return;
    m_events.deleteCurrentTask();
    DuplButton->setEnabled(taskdb::ExchControls(m_dm.CurrDB, !m_dm.tasks.isEmpty()).duplicateEnabled);
}

void TNameForm::DuplButtonClick() { m_exchange.duplicateTask(); }

void TNameForm::done(int result)
{
    // Close, Esc, Enter and closing the window all end here.
    FormClose();
    QDialog::done(result);
}

void TNameForm::FormClose()
{
    if (!m_tasks)
        return;
    if (canFocus(m_tasks->ViewButton))
        m_tasks->ViewButton->setFocus();
    else if (canFocus(m_tasks->RunButton))
        m_tasks->RunButton->setFocus();
}

} // namespace ui
