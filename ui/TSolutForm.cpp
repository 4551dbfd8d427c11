#include "ui/TSolutForm.h"

#include "lang/Texts.h"
#include "present/Reports.h"
#include "present/SolutionExport.h"
#include "taskdb/DataModule.h"
#include "taskdb/WorkFolder.h"
#include "ui/TDistrForm.h"
#include "ui/TTasksForm.h"
#include "ui/WindowParts.h"
#include "widgets/DataControls.h"
#include "widgets/DialogUi.h"
#include "widgets/Guard.h"
#include "widgets/HelpFilter.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"
#include "widgets/WindowCommands.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ui {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;
using widgets::GridColumn;

namespace {

    constexpr int kHelpContext = 5;
    constexpr int kMsgPrintSolution = 21, kMsgWriteFiles = 24, kMsgFilesWritten = 25, kMsgFilesError = 26;
    constexpr int kCapGross = 40;
    const QColor kMaroon(128, 0, 0);
    const QColor kLightGrey(230, 230, 230);

    const Text4 kTitle { "  -  Solution page", "  -  Page des Solutions", "  -  Risultato dell'elaborzione",
        "  -  Página solución" };
    const Text4 kLabel2 { "CONTAINER  TOTAL  LOAD  DATA ", "DONNÉES  DE  CHARGE  TOTALE  DES  CONTENEURS ",
        "DATI  DI  CARICO  TOTALE  DEI  CONTAINER ", "DATOS  DE  CARGA  TOTAL  DE  LOS  CONTENEDORES " };
    const Text4 kLabel3 { "BOX SET in the SELECTED CONTAINER ", "BOÎTES dans le CONTENEUR SÉLECTIONNÉ ",
        "SCATOLE nel CONTAINER SELEZIONATO ", "CAJAS en el CONTENEDOR SELECCIONADO " };
    const Text4 kLabel12 { "BOX  POSITIONS  in  the  SELECTED  CONTAINER",
        "POSITIONS  DES  BOÎTES  dans  le  CONTENEUR  SÉLECTIONNÉ",
        "POSIZIONI  DELLE  SCATOLE  nel  CONTAINER  SELEZIONATO",
        "POSICIONES  DE  LAS  CAJAS  en  el  CONTENEDOR  SELECCIONADO" };
    const Text4 kSolutHint { "Containers used in the solution", "Conteneurs utilisés dans la solution",
        "Container usati nel risultato", "Contenedores usados en la solución" };
    const Text4 kDistrHint { "Box set placed into the selected container",
        "Boîtes placées dans le conteneur sélectionné", "Scatole caricate nel container selezionato",
        "Cajas colocadas en el contenedor seleccionado" };
    const Text4 kPositHint { "Box coordinates and put orientations", "Coordonnées et orientations des boîtes",
        "Coordinate e orientamenti delle scatole", "Coordenadas y orientaciones de las cajas" };
    const Text4 kFix { "Fix Selected", "Fixer la sélection", "Blocca selezionato", "Fijar seleccionado" };
    const Text4 kFixHint { "Selected container fixing switch", "Fixation du conteneur sélectionné",
        "Blocco del container selezionato", "Fijación del contenedor seleccionado" };
    const Text4 kView { "&View", "&Vue", "&Vista", "&Vista" };
    const Text4 kViewHint { "Open Image page", "Ouvrir la page de l'image", "Apri la pagina dell'immagine",
        "Abrir la página de imagen" };
    const Text4 kPrint { "&Print", "&Imprimer", "Stam&pa", "Im&primir" };
    const Text4 kPrintHint { "Print Solution data", "Imprimer les données de la solution",
        "Stampa i dati del risultato", "Imprimir los datos de la solución" };
    const Text4 kFile { "&File", "Fic&hier", "&File", "A&rchivo" };
    const Text4 kFileHint { "File Solution data", "Enregistrer la solution dans des fichiers",
        "Salva il risultato su file", "Guardar la solución en archivos" };
    const Text4 kClose { "Clos&e", "&Fermer", "&Chiudi", "C&errar" };
    const Text4 kCloseHint { "Return to Task page", "Retour à la page des tâches", "Torna alla pagina dell'operazione",
        "Volver a la página de tareas" };
    const Text4 kGroup1 { " Selected Container ", " Conteneur sélectionné ", " Container selezionato ",
        " Contenedor seleccionado " };
    const Text4 kGroup2 { " Selected Box ", " Boîte sélectionnée ", " Scatola selezionata ", " Caja seleccionada " };
    const Text4 kType { "Type ", "Type ", "Tipo ", "Tipo " };
    const Text4 kKind { "Kind ", "Sorte ", "Genere ", "Clase " };
    const Text4 kLoadWeight { "Load Weight", "Poids chargé", "Peso caricato", "Peso cargado" };
    const Text4 kBoxWeight { "Box Weight", "Poids boîte", "Peso scatola", "Peso caja" };
    const Text4 kLWH { "L ,W, H", "L ,l, H", "Lu ,La, A", "La ,An, Al" };
    const Text4 kVolume { "Volume", "Volume", "Volume", "Volumen" };
    const Text4 kGrossHint { "Gross total weight / volume", "Poids / volume brut total", "Peso / volume lordo totale",
        "Peso / volumen bruto total" };

    const Text4 kSolutTitles[13] = {
        { "Container Type", "Type de conteneur", "Tipo container", "Tipo de contenedor" },
        { "No", "N°", "N.", "N.º" },
        { "Fixed", "Fixé", "Bloccato", "Fijo" },
        { "Box", "Boîtes", "Scatole", "Cajas" },
        { "Volume", "Volume", "Volume", "Volumen" },
        { "%Vol", "%Vol", "%Vol", "%Vol" },
        { "Weight", "Poids", "Peso", "Peso" },
        { "%Wgt", "%Poids", "%Peso", "%Peso" },
        { "Cost", "Coût", "Costo", "Coste" },
        { "NoseWt", "Ch.avant", "CaricoAnt", "CargaDel" },
        { "TailWt", "Ch.arrière", "CaricoPost", "CargaTras" },
        { "GrossWgt", "PoidsBrut", "PesoLordo", "PesoBruto" },
        { "GrossVol", "VolBrut", "VolLordo", "VolBruto" },
    };
    const Text4 kDistrTitles[5] = {
        { "Box Kind", "Type de boîte", "Tipo scatola", "Tipo de caja" },
        { "Sum", "Nombre", "Somma", "Suma" },
        { "Volume", "Volume", "Volume", "Volumen" },
        { "Weight", "Poids", "Peso", "Peso" },
        { "Mark", "Marque", "Sigla", "Marca" },
    };
    const Text4 kPositTitles[9] = {
        { "Box Kind", "Type de boîte", "Tipo scatola", "Tipo de caja" },
        { "No", "N°", "N.", "N.º" },
        { "Pos X", "Pos X", "Pos X", "Pos X" },
        { "Pos Y", "Pos Y", "Pos Y", "Pos Y" },
        { "Pos Z", "Pos Z", "Pos Z", "Pos Z" },
        { "Put L", "L posée", "L post.", "L col." },
        { "Put W", "l posée", "La post.", "An col." },
        { "Put H", "H posée", "A post.", "Al col." },
        { "Load N", "N° charg.", "N. car.", "N.º carga" },
    };

    QString fieldText(const taskdb::Dataset& view, const QString& field)
    {
        return view.isOpen() && !view.isEmpty() ? view.asString(field) : QString();
    }

} // namespace

TSolutForm::TSolutForm(taskdb::TDMForm& dm, TTasksForm& tasks, TDistrForm& picture, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_tasks(tasks)
    , m_picture(picture)
{
    setObjectName("SolutForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    widgets::setHelpContext(this, kHelpContext);
    buildControls();
    FormCreate();
    m_recaptionId
        = lang::registerRecaption(lang::RecaptionStage::BeforeTables, [this](int language) { retranslate(language); });
    retranslate(lang::English);
}

TSolutForm::~TSolutForm() { lang::unregisterRecaption(m_recaptionId); }

void TSolutForm::buildControls()
{
    setMinimumSize(650, 470);
    resize(880, 600);
    auto label = [this](const char* name) { return namedChild<QLabel>(this, name); };
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label12 = label("Label12");
    GrossLabel = label("GrossLabel");
    GrossLabel->setStyleSheet(QStringLiteral("color: #800000"));
    GrossLabel->hide();
    FixDBCheck = new widgets::DbCheckBox(m_dm.solut, QStringLiteral("FixCont"), this);
    FixDBCheck->setObjectName("FixDBCheck");

    SolutGrid = new widgets::DataGrid(m_dm.solut, this);
    SolutGrid->setObjectName("SolutGrid");
    DistrGrid = new widgets::DataGrid(m_dm.distr, this);
    DistrGrid->setObjectName("DistrGrid");
    PositGrid = new widgets::DataGrid(m_dm.posit, this);
    PositGrid->setObjectName("PositGrid");
    std::vector<GridColumn> solutColumns;
    const char* solutFields[13] = { "Type", "ContNo", "FixCont", "BoxLoad", "VolLoad", "VolEff", "WgtLoad", "WgtEff",
        "CostLoad", "NoseLoad", "TailLoad", "WgtGross", "VolGross" };
    const int solutWidths[13] = { 110, 30, 40, 40, 56, 50, 56, 50, 56, 50, 50, 60, 60 };
    for (int i = 0; i < 13; ++i) {
        GridColumn c;
        c.field = QLatin1String(solutFields[i]);
        c.width = solutWidths[i];
        c.readOnly = true;
        if (i == 2)
            c.background = kLightGrey;
        if (i == 5 || i == 7)
            c.format = [](const QVariant& v) { return present::displayPercent(v.toDouble()); };
        if (i == 8)
            c.format = [](const QVariant& v) { return present::displayCost(v.toDouble()); };
        if (i >= 11) {
            c.foreground = kMaroon;
            c.visible = false;
        }
        solutColumns.push_back(c);
    }
    SolutGrid->setColumns(solutColumns);
    std::vector<GridColumn> distrColumns;
    const char* distrFields[5] = { "Kind", "Placed", "VolSum", "WgtSum", "Mark" };
    const int distrWidths[5] = { 90, 36, 56, 50, 40 };
    for (int i = 0; i < 5; ++i) {
        GridColumn c;
        c.field = QLatin1String(distrFields[i]);
        c.width = distrWidths[i];
        c.readOnly = true;
        if (i == 4)
            c.alignment = Qt::AlignRight;
        distrColumns.push_back(c);
    }
    DistrGrid->setColumns(distrColumns);
    // Every box kind column in sight: the grid keeps its widths when the page grows.
    DistrGrid->setMinimumWidth(310);
    std::vector<GridColumn> positColumns;
    const char* positFields[9] = { "Kind", "BoxNo", "PosX", "PosY", "PosZ", "PosLh", "PosWh", "PosHh", "LoadNo" };
    for (int i = 0; i < 9; ++i) {
        GridColumn c;
        c.field = QLatin1String(positFields[i]);
        c.width = i == 0 ? 110 : 46;
        c.readOnly = true;
        positColumns.push_back(c);
    }
    PositGrid->setColumns(positColumns);
    for (widgets::DataGrid* g : { SolutGrid, DistrGrid, PositGrid })
        g->setGridReadOnly(true);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName("GroupBox2");
    Label4 = label("Label4");
    Label5 = label("Label5");
    Label7 = label("Label7");
    VolLabel1 = label("VolLabel1");
    Label8 = label("Label8");
    Label9 = label("Label9");
    Label11 = label("Label11");
    VolLabel2 = label("VolLabel2");
    auto value = [this](const char* name) {
        auto* l = namedChild<QLabel>(this, name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(90);
        return l;
    };
    TypeText = value("TypeText");
    LoadWtText = value("LoadWtText");
    ContVolumeText = value("ContVolumeText");
    ContLHWText = value("ContLHWText");
    KindText = value("KindText");
    WeightText = value("WeightText");
    BoxVolumeText = value("BoxVolumeText");
    BoxLHWText = value("BoxLHWText");
    auto fillGroup = [](QGroupBox* box, std::initializer_list<std::pair<QLabel*, QLabel*>> rows) {
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (auto [caption, text] : rows) {
            grid->addWidget(caption, r, 0);
            grid->addWidget(text, r, 1);
            ++r;
        }
    };
    fillGroup(GroupBox1,
        { { Label4, TypeText }, { Label5, LoadWtText }, { VolLabel1, ContVolumeText }, { Label7, ContLHWText } });
    fillGroup(GroupBox2,
        { { Label8, KindText }, { Label9, WeightText }, { VolLabel2, BoxVolumeText }, { Label11, BoxLHWText } });

    auto button = [this](const char* name) { return plainButton(this, name); };
    ChartButton = button("ChartButton");
    PrintButton = button("PrintButton");
    FileButton = button("FileButton");
    CloseButton = button("CloseButton");

    auto* top = new QHBoxLayout;
    top->addWidget(Label2);
    top->addStretch();
    top->addWidget(GrossLabel);
    top->addWidget(FixDBCheck);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(Label12);
    left->addWidget(PositGrid, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Label3);
    right->addWidget(DistrGrid, 1);
    right->addWidget(GroupBox1);
    right->addWidget(GroupBox2);
    auto* buttons = new QGridLayout;
    buttons->addWidget(ChartButton, 0, 0);
    buttons->addWidget(PrintButton, 0, 1);
    buttons->addWidget(FileButton, 1, 0);
    buttons->addWidget(CloseButton, 1, 1);
    right->addLayout(buttons);
    middle->addLayout(left, 1);
    middle->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SolutGrid, 1);
    layout->addLayout(middle, 2);

    auto* solutWatch = new widgets::DatasetWatcher(m_dm.solut, this);
    auto* distrWatch = new widgets::DatasetWatcher(m_dm.distr, this);
    connect(solutWatch, &widgets::DatasetWatcher::changed, this, &TSolutForm::refreshSelection);
    connect(distrWatch, &widgets::DatasetWatcher::changed, this, &TSolutForm::refreshSelection);

    connect(ChartButton, &QPushButton::clicked, this, &TSolutForm::ChartButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TSolutForm::PrintButtonClick);
    connect(FileButton, &QPushButton::clicked, this, &TSolutForm::FileButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Clicked follows every change of the check state by the user, by mouse and by the space bar alike.
    connect(FixDBCheck, &QAbstractButton::clicked, this, &TSolutForm::FixDBCheckClick);
}

void TSolutForm::refreshSelection()
{
    TypeText->setText(fieldText(m_dm.solut, "Type"));
    LoadWtText->setText(fieldText(m_dm.solut, "LoadWt"));
    ContVolumeText->setText(fieldText(m_dm.solut, "Volume"));
    ContLHWText->setText(fieldText(m_dm.solut, "LHW"));
    KindText->setText(fieldText(m_dm.distr, "Kind"));
    WeightText->setText(fieldText(m_dm.distr, "Weight"));
    BoxVolumeText->setText(fieldText(m_dm.distr, "Volume"));
    BoxLHWText->setText(fieldText(m_dm.distr, "LHW"));
}

void TSolutForm::FormCreate()
{
    std::vector<GridColumn> columns = SolutGrid->columns();
    columns[11].visible = m_dm.Customize >= 1 && m_dm.Customize <= 3;
    columns[12].visible = m_dm.Customize == 2 || m_dm.Customize == 3;
    SolutGrid->setColumns(columns);
}

void TSolutForm::FixDBCheckClick() { widgets::postIfModified(m_dm.solut, this); }

void TSolutForm::FormShow()
{
    if (m_dm.FirstShowSolut) {
        const QRect screen = (this->screen() ? this->screen() : QApplication::primaryScreen())->availableGeometry();
        const QRect frame = frameGeometry();
        move(std::max(4, screen.right() + 1 - frame.width() - 4),
            std::max(0, screen.bottom() + 1 - frame.height() - 30));
        m_dm.FirstShowSolut = false;
    }
    if (m_dm.Customize == 2 || m_dm.Customize == 3) {
        GrossLabel->show();
        FixDBCheck->hide();
        qint64 weight = 0, volume = 0;
        taskdb::Dataset& solut = m_dm.solut;
        {
            widgets::FrozenView frozen(solut);
            solut.first();
            while (!solut.isEmpty() && !solut.eof()) {
                weight += solut.asInt("WgtGross");
                volume += solut.asInt("VolGross");
                if (!solut.next())
                    break;
            }
            solut.first();
        }
        GrossLabel->setText(
            lang::CapText(kCapGross) + QString::number(weight) + QStringLiteral(" / ") + QString::number(volume));
    } else {
        GrossLabel->hide();
        FixDBCheck->show();
    }
    refreshSelection();
    ChartButton->setFocus();
}

void TSolutForm::FormResize()
{
    if (SolutColWidths.empty()) {
        auto save = [](const widgets::DataGrid& grid) {
            std::vector<int> widths = grid.listedWidths();
            widths.push_back(TTasksForm::SumColumnWidths(grid));
            widths.push_back(grid.width());
            return widths;
        };
        SolutColWidths = save(*SolutGrid);
        PositColWidths = save(*PositGrid);
    }
    TTasksForm::ScaleGridColumns(*SolutGrid, SolutColWidths);
    TTasksForm::ScaleGridColumns(*PositGrid, PositColWidths);
}

void TSolutForm::ChartButtonClick()
{
    if (m_dm.tasks.asInt("TaskID") != m_dm.PlanTaskID) {
        // A failed rebuild must not leave the page disabled under the hourglass, nor show another task's plan.
        if (!widgets::busyStep(this, [this] { return m_tasks.UpdatePositTT(); }))
            return;
    }
    m_picture.ShowModal();
    CloseButton->setFocus();
}

void TSolutForm::PrintButtonClick()
{
    widgets::PrintCommand command;
    command.confirmMessage = kMsgPrintSolution;
    command.pdfFileName = taskdb::workFolder() + QStringLiteral("/solution.pdf");
    command.dialog = printerDialog;
    command.print = [this](QPrinter& printer, QString* error) {
        widgets::FrozenView solutFrozen(m_dm.solut);
        widgets::FrozenView positFrozen(m_dm.posit);
        widgets::ReturnToRow solutBack(m_dm.solut);
        widgets::ReturnToRow positBack(m_dm.posit);
        return present::printSolutionReport(m_dm, printer, error);
    };
    widgets::runPrintCommand(this, m_dm.NoPrinter, widgets::userSwitches().warnings, command);
}

void TSolutForm::FileButtonClick()
{
    if (widgets::userSwitches().warnings
        && widgets::messageBox(MsgType::Confirmation, Buttons::OkCancel, widgets::msgText(kMsgWriteFiles), 0, this)
            != Answer::Ok)
        return;
    present::ExportResult result;
    widgets::busyStep(this, [this, &result] {
        widgets::FrozenView distrFrozen(m_dm.distr);
        widgets::FrozenView positFrozen(m_dm.posit);
        result = present::exportSolution(m_dm);
        return true;
    });
    if (result.ok) {
        QString text = widgets::msgText(kMsgFilesWritten);
        for (const QString& path : result.paths)
            text += QStringLiteral("\r ") + QDir::toNativeSeparators(path);
        widgets::messageBox(MsgType::Information, Buttons::Ok, text, 0, this);
    } else {
        QString text = widgets::msgText(kMsgFilesError);
        if (!result.error.isEmpty())
            text += QStringLiteral("\r") + result.error;
        widgets::messageBox(MsgType::Warning, Buttons::Ok, text, 0, this);
    }
}

void TSolutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        widgets::guarded([this] { FormShow(); }, {}, this);
}

void TSolutForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TSolutForm::retranslate(int language)
{
    setWindowTitle(QApplication::applicationName() + kTitle.in(language));
    Label2->setText(kLabel2.in(language));
    Label3->setText(kLabel3.in(language));
    Label12->setText(kLabel12.in(language));
    SolutGrid->setToolTip(kSolutHint.in(language));
    DistrGrid->setToolTip(kDistrHint.in(language));
    PositGrid->setToolTip(kPositHint.in(language));
    FixDBCheck->setText(kFix.in(language));
    FixDBCheck->setToolTip(kFixHint.in(language));
    ChartButton->setText(kView.in(language));
    ChartButton->setToolTip(kViewHint.in(language));
    PrintButton->setText(kPrint.in(language));
    PrintButton->setToolTip(kPrintHint.in(language));
    FileButton->setText(kFile.in(language));
    FileButton->setToolTip(kFileHint.in(language));
    CloseButton->setText(kClose.in(language));
    CloseButton->setToolTip(kCloseHint.in(language));
    GroupBox1->setTitle(kGroup1.in(language));
    GroupBox2->setTitle(kGroup2.in(language));
    Label4->setText(kType.in(language));
    Label8->setText(kKind.in(language));
    Label5->setText(kLoadWeight.in(language));
    Label9->setText(kBoxWeight.in(language));
    Label7->setText(kLWH.in(language));
    Label11->setText(kLWH.in(language));
    VolLabel1->setText(kVolume.in(language));
    VolLabel2->setText(kVolume.in(language));
    GrossLabel->setToolTip(kGrossHint.in(language));
    for (int i = 0; i < 13; ++i)
        SolutGrid->setTitle(i, kSolutTitles[i].in(language));
    for (int i = 0; i < 5; ++i)
        DistrGrid->setTitle(i, kDistrTitles[i].in(language));
    for (int i = 0; i < 9; ++i)
        PositGrid->setTitle(i, kPositTitles[i].in(language));
}

} // namespace ui
