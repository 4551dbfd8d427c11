/*
 * Builds the box library window on top of the shared library form and adds an import button whose
 * popup menu picks the source (a file or the clipboard) and sets the import options. The menu's
 * checkable entries write straight into the program settings' order, separator and header fields,
 * and showImportSettings reads those fields back into check marks, so the menu and the settings
 * agree each time the window is built or activated. Each import reads the settings through
 * BoxImportOptions::fromSettings, hands the file or clipboard text to the task database's import
 * routines, and moves the focus to the grid only when rows were added.
 */
#include "ui/TBoxForm.h"

#include "lang/Texts.h"
#include "taskdb/BoxImport.h"
#include "taskdb/DataModule.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QClipboard>
#include <QCompleter>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace ui {

namespace {

    // Adds a disabled, bold entry that acts as a section heading in the menu; it is created with
    // an empty text, so its caption has to be set elsewhere.
    QAction* heading(QMenu* menu)
    {
        QAction* a = menu->addAction(QString());
        a->setEnabled(false);
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
        return a;
    }

} // namespace

TBoxForm::TBoxForm(taskdb::TDMForm& dm, taskdb::TaskEvents& events, taskdb::DataModuleUi& ui, QWidget* parent)
    : LibraryForm(dm, events, ui, taskdb::Library::Boxes, parent)
{
    setObjectName(QStringLiteral("BoxForm"));
    setMinimumSize(598, 225);

    ImpButton = new QPushButton(this);
    ImpButton->setObjectName(QStringLiteral("ImpButton"));
    ImpButton->setAutoDefault(false);
    widgets::setHelpContext(ImpButton, taskdb::kImportHelp);
    // Slot 4 of the inherited button row; the tab order below puts the import button right after
    // the move button.
    buttonRow()->insertWidget(4, ImpButton);
    setTabOrder(MoveButton, ImpButton);
    // The click runs through widgets::guarded, so an exception from the handler stays inside it.
    connect(ImpButton, &QPushButton::clicked, this, [this] { widgets::guarded([this] { ImpButtonClick(); }); });

    ImpPopup = new QMenu(this);
    ImpPopup->setObjectName(QStringLiteral("ImpPopup"));
    widgets::setHelpContext(ImpPopup, taskdb::kImportHelp);
    ImpPopAct = heading(ImpPopup);
    ImpPopFile = ImpPopup->addAction(QString());
    ImpPopClip = ImpPopup->addAction(QString());
    ImpPopup->addSeparator();
    ImpPopOrder = heading(ImpPopup);
    // The group makes the four order entries exclusive: checking one unchecks the others.
    auto* orders = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        ImpPopOrd[i] = ImpPopup->addAction(QString());
        ImpPopOrd[i]->setCheckable(true);
        orders->addAction(ImpPopOrd[i]);
        // Each entry captures its own index, so the third entry stores 2 as the import order; the
        // stored value is always 0 to 3.
        connect(ImpPopOrd[i], &QAction::triggered, this, [this, i] { m_dm.Settings.ImpOrder = std::int16_t(i); });
    }
    ImpPopup->addSeparator();
    ImpPopSeparat = heading(ImpPopup);
    auto* separators = new QActionGroup(this);
    ImpPopSep0 = ImpPopup->addAction(QString());
    ImpPopSep1 = ImpPopup->addAction(QString());
    for (QAction* a : { ImpPopSep0, ImpPopSep1 }) {
        a->setCheckable(true);
        separators->addAction(a);
    }
    // The two separator entries store 0 or 1; showImportSettings checks ImpPopSep1 when the
    // options report a comma separator.
    connect(ImpPopSep0, &QAction::triggered, this, [this] { m_dm.Settings.ImpSepar = 0; });
    connect(ImpPopSep1, &QAction::triggered, this, [this] { m_dm.Settings.ImpSepar = 1; });
    ImpPopup->addSeparator();
    ImpPopHead = ImpPopup->addAction(QString());
    ImpPopHead->setCheckable(true);
    // The header entry stores 1 when checked and 0 when unchecked.
    connect(ImpPopHead, &QAction::triggered, this, [this](bool on) { m_dm.Settings.ImpHeader = on ? 1 : 0; });
    // Object names for every menu action, given in one list.
    for (auto [action, name] :
        { std::pair { ImpPopAct, "ImpPopAct" }, { ImpPopFile, "ImpPopFile" }, { ImpPopClip, "ImpPopClip" },
            { ImpPopOrder, "ImpPopOrder" }, { ImpPopOrd[0], "ImpPopOrd0" }, { ImpPopOrd[1], "ImpPopOrd1" },
            { ImpPopOrd[2], "ImpPopOrd2" }, { ImpPopOrd[3], "ImpPopOrd3" }, { ImpPopSeparat, "ImpPopSeparat" },
            { ImpPopSep0, "ImpPopSep0" }, { ImpPopSep1, "ImpPopSep1" }, { ImpPopHead, "ImpPopHead" } })
        action->setObjectName(QLatin1String(name));
    ImpOpenDlg = new QFileDialog(this);
    ImpOpenDlg->setObjectName(QStringLiteral("ImpOpenDlg"));
    ImpOpenDlg->setFileMode(QFileDialog::ExistingFile);
    // Our own dialog, so that F1 in it reaches the import's help page (a desktop's dialog never passes it on).
    ImpOpenDlg->setOption(QFileDialog::DontUseNativeDialog);
    widgets::setHelpContext(ImpOpenDlg, taskdb::kImportHelp);
    // The file name's completion list outlived the dialog (it even opened once the folders it waited for were
    // read), and the first click after the import only closed it. It closes with the dialog and stays closed:
    // without its line edit a completer shows nothing, and the edit takes it back when it gets the focus again.
    connect(ImpOpenDlg, &QDialog::finished, this, [this] {
        for (QCompleter* completer : ImpOpenDlg->findChildren<QCompleter*>()) {
            completer->popup()->hide();
            completer->setWidget(nullptr);
        }
    });
    connect(ImpPopFile, &QAction::triggered, this, [this] { widgets::guarded([this] { ImpPopFileClick(); }); });
    connect(ImpPopClip, &QAction::triggered, this, [this] { widgets::guarded([this] { ImpPopClipClick(); }); });

    // Captions first, then the quantity mode, then the check marks from the current settings.
    retranslate(lang::Language());
    setEditMode(false);
    showImportSettings();
}

// The thirteen box columns with their default widths, passed with the titles to libraryColumns.
std::vector<widgets::GridColumn> TBoxForm::gridColumns(const QStringList& titles) const
{
    return libraryColumns({ { "Total", 44 }, { "Kind", 150 }, { "Mark", 40 }, { "Length", 56 }, { "Width", 56 },
                              { "Height", 56 }, { "Volume", 64 }, { "Weight", 56 }, { "TurnOn", 52 }, { "OnSide", 52 },
                              { "OnBack", 52 }, { "Temp", 44 }, { "Descr", 220 } },
        titles);
}

void TBoxForm::showImportSettings()
{
    const taskdb::ProgramSettings& s = m_dm.Settings;
    const taskdb::BoxImportOptions options
        = taskdb::BoxImportOptions::fromSettings(s.ImpOrder, s.ImpHeader, s.ImpSepar);
    // options.order indexes the four order entries directly, so fromSettings has to give a value
    // from 0 to 3.
    ImpPopOrd[options.order]->setChecked(true);
    (options.comma ? ImpPopSep1 : ImpPopSep0)->setChecked(true);
    // The header mark reads the raw setting: any value of 1 or more counts as checked.
    ImpPopHead->setChecked(s.ImpHeader >= 1);
}

void TBoxForm::ImpButtonClick()
{
    taskdb::ensureImpBoxFolder();
    // The folder is made sure of before the menu opens; the menu opens 4 pixels left of the
    // button, half its height down (a 24-pixel-high button gives the point -4, 12).
    ImpPopup->popup(ImpButton->mapToGlobal(QPoint(-4, ImpButton->height() / 2)));
}

void TBoxForm::ImpPopFileClick()
{
    const taskdb::ProgramSettings& s = m_dm.Settings;
    const taskdb::BoxImportOptions options
        = taskdb::BoxImportOptions::fromSettings(s.ImpOrder, s.ImpHeader, s.ImpSepar);
    QString file;
    // When chooseImportFile is set, its result is used and the dialog is not shown; an empty
    // result means nothing was chosen.
    if (chooseImportFile) {
        file = chooseImportFile();
    } else {
        taskdb::ensureImpBoxFolder();
        // The filter follows the separator setting: a comma import looks for *.csv, the other for
        // *.txt, and both offer all files as the second choice.
        const QString filter = options.comma ? QStringLiteral("KLVR box import file (*.csv);;All files (*.*)")
                                             : QStringLiteral("KLVR box import file (*.txt);;All files (*.*)");
        // The two filters are split at ";;" into the list the dialog expects.
        ImpOpenDlg->setNameFilters(filter.split(QStringLiteral(";;")));
        ImpOpenDlg->setDirectory(taskdb::impBoxFolder());
        if (ImpOpenDlg->exec() == QDialog::Accepted)
            file = ImpOpenDlg->selectedFiles().value(0);
    }
    // With no file chosen, nothing is imported and the focus stays where it was.
    if (!file.isEmpty())
        importDone(taskdb::ImportBoxesFrom(m_dm, m_ui, file, options));
}

void TBoxForm::ImpPopClipClick()
{
    const taskdb::ProgramSettings& s = m_dm.Settings;
    // The clipboard text is taken as it stands when the entry is clicked.
    const QString text = QGuiApplication::clipboard()->text();
    importDone(taskdb::PasteBoxes(
        m_dm, m_ui, text, taskdb::BoxImportOptions::fromSettings(s.ImpOrder, s.ImpHeader, s.ImpSepar)));
}

// added is the count the import returns; zero or less leaves the focus unchanged.
void TBoxForm::importDone(qint64 added)
{
    if (added > 0)
        DBGrid1->setFocus();
}

} // namespace ui
