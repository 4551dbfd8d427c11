#include "widgets/MessageBox.h"

#include "lang/Texts.h"
#include "widgets/HelpFilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace widgets {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;

namespace {

    MessageBoxScript* g_script = nullptr;

    const char* kAnswerProperty = "kelvaroAnswer";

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

    void addButton(QMessageBox* box, const QString& text, QMessageBox::ButtonRole role, Answer answer)
    {
        QPushButton* button = box->addButton(text, role);
        button->setProperty(kAnswerProperty, int(answer));
    }

    void addStandard(QMessageBox* box, QMessageBox::StandardButton standard, Answer answer)
    {
        QPushButton* button = box->addButton(standard);
        button->setProperty(kAnswerProperty, int(answer));
    }

} // namespace

QString msgText(int index)
{
    const QString text = taskdb::ruleMessageText(index);
    return text.isEmpty() ? lang::MsgText(index) : text;
}

QString composeMessage(const taskdb::Message& message)
{
    QString text = message.compose([](int index) { return msgText(index); });
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QMessageBox* buildMessageBox(MsgType type, Buttons buttons, const QString& text, int helpContext, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(QApplication::applicationName());
    box->setIcon(iconOf(type));
    box->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    setHelpContext(box, helpContext);
    switch (buttons) {
    case Buttons::Ok:
        addStandard(box, QMessageBox::Ok, Answer::Ok);
        break;
    case Buttons::OkCancel:
        addStandard(box, QMessageBox::Ok, Answer::Ok);
        addStandard(box, QMessageBox::Cancel, Answer::Cancel);
        break;
    case Buttons::OkIgnore:
        addStandard(box, QMessageBox::Ok, Answer::Ok);
        addStandard(box, QMessageBox::Ignore, Answer::Ignore);
        break;
    case Buttons::YesNo:
        addStandard(box, QMessageBox::Yes, Answer::Yes);
        addStandard(box, QMessageBox::No, Answer::No);
        break;
    case Buttons::YesNoAllYesToAll:
        // The two sets without a standard counterpart: buttons of their own, in the order of the set.
        addButton(box, QStringLiteral("&Yes"), QMessageBox::YesRole, Answer::Yes);
        addButton(box, QStringLiteral("&No"), QMessageBox::NoRole, Answer::No);
        addButton(box, QStringLiteral("&All"), QMessageBox::AcceptRole, Answer::All);
        addButton(box, QStringLiteral("Yes to A&ll"), QMessageBox::AcceptRole, Answer::YesToAll);
        break;
    case Buttons::YesNoNoToAllYesToAll:
        addButton(box, QStringLiteral("&Yes"), QMessageBox::YesRole, Answer::Yes);
        addButton(box, QStringLiteral("&No"), QMessageBox::NoRole, Answer::No);
        addButton(box, QStringLiteral("N&o to All"), QMessageBox::RejectRole, Answer::NoToAll);
        addButton(box, QStringLiteral("Yes to A&ll"), QMessageBox::AcceptRole, Answer::YesToAll);
        break;
    }
    const auto list = box->buttons();
    if (!list.isEmpty())
        box->setDefaultButton(qobject_cast<QPushButton*>(list.first()));
    return box;
}

Answer answerOf(const QMessageBox& box)
{
    const QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return Answer::None;
    const QVariant answer = clicked->property(kAnswerProperty);
    return answer.isValid() ? Answer(answer.toInt()) : Answer::None;
}

Answer messageBox(MsgType type, Buttons buttons, const QString& text, int helpContext, QWidget* parent)
{
    if (MessageBoxScript* script = MessageBoxScript::active())
        return script->next(
            { type, buttons, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), helpContext });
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
    if (m_answers.empty())
        return firstAnswer(box.buttons);
    const Answer answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
}

} // namespace widgets
