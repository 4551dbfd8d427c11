/*
 * Builds the acknowledgements dialog: a heading, a column of language names in Label2 and beside
 * it a column of credits, the Italian one a painted picture. Each credit gets a fixed two-line
 * slot so it lines up with its language name, since Label2 separates the names with blank lines.
 * The layout is fixed-size, and showCentred sizes the dialog and centres it on the primary screen.
 */
#include "ui/TAcknoForm.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

namespace {

    const QString kTeam = QStringLiteral("The Kelvaro translation team");

    // The Italian credit is a small picture: the credit lettered on a card in the colours of the flag.
    QPixmap creditPicture(const QFont& font, int height)
    {
        QFont f = font;
        f.setItalic(true);
        const QFontMetrics metrics(f);
        // The card is half the picture's height and each of its three bands a quarter: height 30
        // gives a 15-pixel card of three 7-pixel bands.
        const int stripe = height / 2;
        // The width is the card at one and a half stripes, 8 pixels on each side of the text, and
        // the text's advance; stripe 15 gives 22 + 16 + text width.
        const int width = stripe * 3 / 2 + 8 + metrics.horizontalAdvance(kTeam) + 8;
        QPixmap picture(width, height);
        picture.fill(QColor(255, 252, 240));
        QPainter p(&picture);
        const int w = stripe / 2;
        // Centres the card vertically, 4 pixels in from the left edge.
        const int top = (height - stripe) / 2;
        p.fillRect(0 + 4, top, w, stripe, QColor(0, 146, 70));
        p.fillRect(w + 4, top, w, stripe, Qt::white);
        p.fillRect(2 * w + 4, top, w, stripe, QColor(206, 43, 55));
        p.setPen(QColor(120, 120, 120));
        p.drawRect(4, top, 3 * w - 1, stripe - 1);
        // A frame around the whole picture.
        p.drawRect(0, 0, width - 1, height - 1);
        p.setFont(f);
        p.setPen(QColor(0, 0, 96));
        // The text starts 8 pixels past the card's right edge (4 + 3w) and fills the rest of the
        // width, centred vertically.
        p.drawText(QRect(3 * w + 12, 0, width - 3 * w - 12, height), Qt::AlignVCenter | Qt::AlignLeft, kTeam);
        return picture;
    }

} // namespace

TAcknoForm::TAcknoForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AcknoForm"));
    setModal(true);
    setWindowTitle(QStringLiteral("Acknowlegements"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    FrenchCredit = new QLabel(kTeam, this);
    ItalianCredit = new QLabel(this);
    SpanishCredit = new QLabel(kTeam, this);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &TAcknoForm::CloseButtonClick);
    FormCreate();

    // Each credit stands beside its language's line of Label2: lines 1, 3 and 5, two lines apart.
    const int line = Label2->fontMetrics().lineSpacing();
    Label2->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The picture is 4 pixels short of two lines, so it stays within its credit's two-line slot.
    ItalianCredit->setPixmap(creditPicture(font(), line * 2 - 4));
    auto* credits = new QVBoxLayout;
    credits->setSpacing(0);
    credits->setContentsMargins(0, 0, 0, 0);
    for (QLabel* credit : { FrenchCredit, ItalianCredit, SpanishCredit }) {
        // Two lines per credit follows Label2's pattern of a name then a blank line; the stretch
        // added below keeps the slots packed at the top.
        credit->setFixedHeight(line * 2);
        credit->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        credits->addWidget(credit);
    }
    // The picture sits centred on its line.
    ItalianCredit->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The bottom margin shrinks the area the picture is centred in towards the first line of its
    // slot.
    ItalianCredit->setContentsMargins(0, 0, 0, line - 2);
    credits->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(Label2);
    body->addSpacing(16);
    // Stretch 1 gives the credits column any spare width.
    body->addLayout(credits, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    layout->setSpacing(14);
    layout->addWidget(Label1);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAcknoForm::FormCreate()
{
    Label1->setText(
        QStringLiteral("Many thanks go to the translators of the\nlocalized versions for their hard work:"));
    Label2->setText(QStringLiteral("French:\n\nItalian:\n\nSpanish:"));
}

void TAcknoForm::showCentred()
{
    adjustSize();
    // Centres on the primary screen's available area; with no screen the position stays as it was.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    CloseButton->setFocus();
}

} // namespace ui
