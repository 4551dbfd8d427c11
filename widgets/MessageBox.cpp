/*
 * Builds, shows and scripts the program's message boxes. messageBox() picks an owner window, then
 * either hands the box to the active MessageBoxScript or builds a QMessageBox. In the second case
 * it runs the box modally and maps the clicked button back to an Answer through a property stored
 * on each button. MessageOwner and MessageBoxScript are scoped overrides kept in file-level
 * pointers. Each saves the previous one and restores it when destroyed, so they nest and must end
 * in reverse order of creation.
 */
#include "widgets/MessageBox.h"

#include "lang/Texts.h"
#include "widgets/HelpFilter.h"
#include "widgets/TWaitForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace widgets {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;

namespace {

    // The innermost live script and owner; null when none is live.
    MessageBoxScript* g_script = nullptr;
    QWidget* g_owner = nullptr;

    const char* kAnswerProperty = "kelvaroAnswer";

    // The answer of a set's first button, given when a script has no answers left. The three
    // Yes/No sets give Yes; every other set gives Ok.
    Answer firstAnswer(Buttons buttons)
    {
        switch (buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoAllYesToAll:
        case Buttons::YesNoNoToAllYesToAll:
            return Answer::Yes;
        default:
            return Answer::Ok;
        }
    }

    // Plain gets no icon, as does any value not listed.
    QMessageBox::Icon iconOf(MsgType type)
    {
        switch (type) {
        case MsgType::Warning:
            return QMessageBox::Warning;
        case MsgType::Error:
            return QMessageBox::Critical;
        case MsgType::Information:
            return QMessageBox::Information;
        case MsgType::Confirmation:
            return QMessageBox::Question;
        case MsgType::Plain:
            break;
        }
        return QMessageBox::NoIcon;
    }

    // The sets without a standard counterpart: one role for all, so they stand in the order of the set
    // whatever the desktop's button order, and the answer comes from the button itself.
    QPushButton* addButton(QMessageBox* box, lang::Extra text, Answer answer)
    {
        QPushButton* button = box->addButton(lang::ExtraText(text), QMessageBox::ActionRole);
        button->setProperty(kAnswerProperty, int(answer));
        return button;
    }

    // Standard buttons keep Qt's platform order and roles; the property still tells which answer
    // was clicked.
    QPushButton* addStandard(QMessageBox* box, QMessageBox::StandardButton standard, Answer answer)
    {
        QPushButton* button = box->addButton(standard);
        button->setProperty(kAnswerProperty, int(answer));
        return button;
    }

    bool ownsBoxes(const QWidget* w)
    {
        // A candidate owner must be visible. Popups and the progress window are passed over, so
        // the box falls to the next candidate.
        return w && w->isVisible() && !(w->windowType() == Qt::Popup) && !qobject_cast<const TWaitForm*>(w);
    }

} // namespace

QString msgText(int index)
{
    const QString text = taskdb::ruleMessageText(index);
    // A data rule's own text wins; an empty one falls back to the language table at the same
    // index.
    return text.isEmpty() ? lang::MsgText(index) : text;
}

QString composeMessage(const taskdb::Message& message)
{
    QString text = message.compose([](int index) { return msgText(index); });
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QWidget* messageOwner(QWidget* fallback)
{
    // The explicit owner comes first, then the modal window, then the active window. Any candidate
    // failing ownsBoxes() is skipped.
    if (g_owner)
        return g_owner;
    if (QWidget* modal = QApplication::activeModalWidget(); ownsBoxes(modal))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); ownsBoxes(active))
        return active;
    return fallback;
}

MessageOwner::MessageOwner(QWidget* owner)
    : m_outer(g_owner)
{
    g_owner = owner;
}

MessageOwner::~MessageOwner() { g_owner = m_outer; }

QMessageBox* buildMessageBox(MsgType type, Buttons buttons, const QString& text, int helpContext, QWidget* parent)
{
    // messageBox() deletes the box after exec(); a direct caller of buildMessageBox() owns it.
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(QApplication::applicationName());
    box->setIcon(iconOf(type));
    // The text is copied because replace() changes its string in place.
    box->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    setHelpContext(box, helpContext);
    // The first button of a set is its default: OK or Yes, never an answer for all the questions to come.
    QPushButton* first = nullptr;
    switch (buttons) {
    case Buttons::Ok:
        first = addStandard(box, QMessageBox::Ok, Answer::Ok);
        break;
    case Buttons::OkCancel:
        first = addStandard(box, QMessageBox::Ok, Answer::Ok);
        addStandard(box, QMessageBox::Cancel, Answer::Cancel);
        break;
    case Buttons::OkIgnore:
        first = addStandard(box, QMessageBox::Ok, Answer::Ok);
        addStandard(box, QMessageBox::Ignore, Answer::Ignore);
        break;
    case Buttons::YesNo:
        first = addStandard(box, QMessageBox::Yes, Answer::Yes);
        addStandard(box, QMessageBox::No, Answer::No);
        break;
    case Buttons::YesNoAllYesToAll:
        first = addButton(box, lang::Extra::ButtonYes, Answer::Yes);
        // In the custom sets No is the escape button, so Esc answers No rather than closing the
        // box without a choice.
        box->setEscapeButton(addButton(box, lang::Extra::ButtonNo, Answer::No));
        addButton(box, lang::Extra::ButtonAll, Answer::All);
        addButton(box, lang::Extra::ButtonYesToAll, Answer::YesToAll);
        break;
    case Buttons::YesNoNoToAllYesToAll:
        first = addButton(box, lang::Extra::ButtonYes, Answer::Yes);
        box->setEscapeButton(addButton(box, lang::Extra::ButtonNo, Answer::No));
        addButton(box, lang::Extra::ButtonNoToAll, Answer::NoToAll);
        addButton(box, lang::Extra::ButtonYesToAll, Answer::YesToAll);
        break;
    }
    box->setDefaultButton(first);
    return box;
}

Answer answerOf(const QMessageBox& box)
{
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return Answer::None;
    const QVariant answer = clicked->property(kAnswerProperty);
    // A box closed without a click, or a clicked button lacking the property, yields None.
    return answer.isValid() ? Answer(answer.toInt()) : Answer::None;
}

Answer messageBox(MsgType type, Buttons buttons, const QString& text, int helpContext, QWidget* parent)
{
    // The owner is resolved before the script check, so tests see in Shown the window the box
    // would stand over.
    if (!parent)
        parent = messageOwner();
    // With a script active nothing is shown. The text still has its carriage returns turned into
    // line breaks, so the recorded text matches a real box.
    if (MessageBoxScript* script = MessageBoxScript::active())
        return script->next(
            { type, buttons, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), helpContext, parent });
    QMessageBox* box = buildMessageBox(type, buttons, text, helpContext, parent);
    // A box asked for while the hourglass is up must still show an arrow over its buttons.
    box->setCursor(Qt::ArrowCursor);
    box->exec();
    const Answer answer = answerOf(*box);
    delete box;
    return answer;
}

Answer messageBox(const taskdb::Message& message, QWidget* parent)
{
    return messageBox(message.type, message.buttons, composeMessage(message), message.helpContext, parent);
}

MessageBoxScript::MessageBoxScript()
    : m_outer(g_script)
{
    // This script becomes the active one until it is destroyed, hiding any outer script meanwhile.
    g_script = this;
}

MessageBoxScript::~MessageBoxScript() { g_script = m_outer; }

MessageBoxScript* MessageBoxScript::active() { return g_script; }

std::vector<MessageBoxScript::Shown> MessageBoxScript::take()
{
    std::vector<Shown> out;
    out.swap(m_shown);
    return out;
}

Answer MessageBoxScript::next(const Shown& box)
{
    m_shown.push_back(box);
    // An empty script falls back to the first button. For example, OkCancel answers Ok and
    // YesNoNoToAllYesToAll answers Yes.
    if (m_answers.empty())
        return firstAnswer(box.buttons);
    const Answer answer = m_answers.front();
    // Answers are used in the order answer() queued them.
    m_answers.erase(m_answers.begin());
    return answer;
}

} // namespace widgets
