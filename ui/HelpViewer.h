#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace ui {

// The program's help: HTML pages, one per help context, shown in a browser window of their own. The pages
// are in the folder "help" beside the executable in the build tree, and in share/kelvaro/help of an
// installation.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // The help commands that reach the viewer, as the help requests number them.
    enum Command : int { HelpContext = 1, HelpQuit = 2, HelpContextPopup = 8, HelpKey = 257 };

    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    QTextBrowser* Browser;
    QPushButton *ContentsButton, *BackButton, *ForwardButton, *CloseButton;

    // The folder the pages are read from: where the program's pages are unless set.
    void setPageFolder(const QString& folder);
    QString pageFolder() const { return m_folder; }
    static QString installedPageFolder();
    // The page folder of a program in programFolder: "help" beside it (the build tree) or the installation's
    // share/kelvaro/help, the first that holds the contents page; with neither, "help" beside it if that
    // folder exists, else the installation's.
    static QString pageFolderFor(const QString& programFolder);

    // The page file of a help context, empty for a context without one.
    static QString pageOf(int context);
    static QString contentsPage() { return QStringLiteral("contents.html"); }

    // Every help request: a context (1 or 8) opens its page, a keyword (257) the contents, quit (2) closes
    // the viewer, anything else opens the contents. Always handled: a missing page is said in the window.
    bool HtmlHelpHook(int command, int value);
    void showContext(int context) { HtmlHelpHook(HelpContext, context); }

    // The page shown, as a file name; empty when none.
    QString currentPage() const;

    // Where the viewer's frame opens: beside the frame of the window the help was asked from (opener; none: the
    // screen's middle), on the right where it fits, else on the left, else at the screen's right edge, its top at
    // the opener's top; always inside the available screen area, shrunk to it when larger.
    static QRect placement(const QRect& opener, const QSize& frame, const QRect& screen);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeBy(const QWidget* opener);
    void showPage(const QString& file);
    // The title and buttons in the language of the text tables.
    void retranslate();
    QString missingPageHtml(const QString& file) const;

    QString m_folder;
    QString m_missingPage; // the page shown as missing, empty when none
    bool m_missing = false;
    // The window the help is being opened from, placed beside once the viewer shows; empty when the viewer was up.
    QPointer<QWidget> m_opener;
    bool m_opening = false;
    int m_recaptionId = 0;
};

} // namespace ui
