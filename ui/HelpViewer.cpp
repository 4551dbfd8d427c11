#include "ui/HelpViewer.h"

#include "lang/Texts.h"
#include "widgets/Placement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ui {

namespace {

    struct ContextPage {
        int context;
        const char* file;
    };

    // Context 10 is raised by the container library's axle check; it has the container library's page. Context 1
    // is the program's own, which the help menu asks for: the contents (the about box shares it).
    const ContextPage kPages[] = {
        { 1, "contents.html" },
        { 2, "task-page.html" },
        { 3, "task-data.html" },
        { 5, "solution.html" },
        { 7, "picture.html" },
        { 9, "container-library.html" },
        { 10, "container-library.html" },
        { 11, "box-library.html" },
        { 13, "settings.html" },
        { 14, "box-import.html" },
        { 15, "exchange.html" },
    };

} // namespace

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_folder(installedPageFolder())
{
    setObjectName(QStringLiteral("HelpViewer"));
    // The help goes with the program: it never keeps the program running once the task page has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true);
    Browser->setSearchPaths({ m_folder });
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    ContentsButton = button("ContentsButton");
    BackButton = button("BackButton");
    ForwardButton = button("ForwardButton");
    CloseButton = button("CloseButton");
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(ContentsButton, &QPushButton::clicked, this, [this] { showPage(contentsPage()); });
    connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(Browser, 1);
    resize(640, 560);
    retranslate();
    m_recaptionId = lang::registerRecaption(lang::RecaptionStage::AfterTables, [this](int) { retranslate(); });
}

HelpViewer::~HelpViewer() { lang::unregisterRecaption(m_recaptionId); }

void HelpViewer::retranslate()
{
    setWindowTitle(lang::ExtraText(lang::Extra::HelpTitle).arg(QApplication::applicationName()));
    ContentsButton->setText(lang::ExtraText(lang::Extra::HelpContents));
    BackButton->setText(lang::ExtraText(lang::Extra::HelpBack));
    ForwardButton->setText(lang::ExtraText(lang::Extra::HelpForward));
    CloseButton->setText(lang::ExtraText(lang::Extra::HelpClose));
    if (m_missing)
        Browser->setHtml(missingPageHtml(m_missingPage));
}

QString HelpViewer::missingPageHtml(const QString& file) const
{
    const QString text = lang::ExtraText(lang::Extra::HelpMissingText)
                             .arg(QStringLiteral("<b>%1</b>").arg(file.toHtmlEscaped()),
                                 QStringLiteral("<b>%1</b>").arg(QDir::toNativeSeparators(m_folder).toHtmlEscaped()),
                                 QApplication::applicationName());
    return QStringLiteral("<h2>%1</h2><p>%2</p>")
        .arg(lang::ExtraText(lang::Extra::HelpMissingHeading).toHtmlEscaped(), text);
}

QString HelpViewer::installedPageFolder() { return pageFolderFor(QApplication::applicationDirPath()); }

QString HelpViewer::pageFolderFor(const QString& programFolder)
{
    const QDir program(programFolder);
    const QString beside = program.filePath(QStringLiteral("help"));
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral(KELVARO_HELP_FROM_BINDIR)));
    const auto holdsPages
        = [](const QString& folder) { return QFileInfo::exists(QDir(folder).filePath(contentsPage())); };
    if (holdsPages(beside))
        return beside;
    if (holdsPages(installed))
        return installed;
    // Neither holds them: the missing page is said in the folder the program was meant to read.
    return QFileInfo::exists(beside) ? beside : installed;
}

void HelpViewer::setPageFolder(const QString& folder)
{
    m_folder = folder;
    Browser->setSearchPaths({ folder });
}

QString HelpViewer::pageOf(int context)
{
    for (const ContextPage& p : kPages) {
        if (p.context == context)
            return QString::fromLatin1(p.file);
    }
    return {};
}

bool HelpViewer::HtmlHelpHook(int command, int value)
{
    switch (command) {
    case HelpContext:
    case HelpContextPopup: {
        // A context without a page of its own opens the contents, as a help file opens its default topic.
        const QString page = pageOf(value);
        showPage(page.isEmpty() ? contentsPage() : page);
        break;
    }
    case HelpQuit:
        close();
        break;
    default: // a keyword, or any other request: the contents
        showPage(contentsPage());
        break;
    }
    return true;
}

void HelpViewer::showPage(const QString& file)
{
    // Opened now (not only turning to another page): beside the window the help was asked from.
    if (!isVisible()) {
        m_opening = true;
        m_opener = QApplication::activeWindow();
    }
    const QString path = QDir(m_folder).filePath(file);
    m_missing = !QFileInfo::exists(path);
    m_missingPage = m_missing ? file : QString();
    if (!m_missing) {
        Browser->setSource(QUrl::fromLocalFile(path));
    } else {
        Browser->clearHistory();
        Browser->setHtml(missingPageHtml(file));
    }
    // Asked from inside a modal window, the viewer must be modal too, or it could not be read or closed.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality modality = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        hide();
        setWindowModality(modality);
    }
    show();
    raise();
    activateWindow();
}

QRect HelpViewer::placement(const QRect& opener, const QSize& frame, const QRect& screen)
{
    QRect wanted(QPoint(0, 0), frame);
    if (!opener.isValid()) {
        wanted.moveCenter(screen.center());
    } else if (opener.right() + frame.width() <= screen.right()) {
        wanted.moveTopLeft(QPoint(opener.right() + 1, opener.top()));
    } else if (opener.left() - frame.width() >= screen.left()) {
        wanted.moveTopRight(QPoint(opener.left() - 1, opener.top()));
    } else {
        wanted.moveTopRight(QPoint(screen.right(), opener.top()));
    }
    return widgets::clampToScreen(wanted, screen);
}

void HelpViewer::placeBy(const QWidget* opener)
{
    // Left to the window manager, the viewer could open with its lower edge below the screen.
    if (opener == this)
        opener = nullptr;
    QScreen* screen = opener ? opener->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = placement(opener ? opener->frameGeometry() : QRect(), size() + widgets::frameExtra(this), area);
    widgets::placeWindow(this, frame, widgets::PlacedSize::Frame);
}

void HelpViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placed once the window exists, so that its frame is put right when the window manager has framed it.
    if (m_opening) {
        m_opening = false;
        placeBy(m_opener);
    }
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the help as it closes every other window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString HelpViewer::currentPage() const
{
    if (m_missing)
        return {};
    const QUrl source = Browser->source();
    return source.isLocalFile() ? QFileInfo(source.toLocalFile()).fileName() : QString();
}

} // namespace ui
