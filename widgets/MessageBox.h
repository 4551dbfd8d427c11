#pragma once

#include "taskdb/DataModuleUi.h"

#include <QString>
#include <vector>

class QMessageBox;
class QWidget;

namespace widgets {

// A text of the message table in the active language (the data rules' texts included).
QString msgText(int index);
// The whole text of a message in the active language, its carriage returns turned into line breaks.
QString composeMessage(const taskdb::Message& message);

// The one message box of the program: the icon by type, the button set, the help context for F1.
// Returns what the user chose; Answer::None when the box was closed without a choice.
taskdb::Answer messageBox(const taskdb::Message& message, QWidget* parent = nullptr);
// The same for a text already put together.
taskdb::Answer messageBox(
    taskdb::MsgType type, taskdb::Buttons buttons, const QString& text, int helpContext = 0, QWidget* parent = nullptr);

// Builds the box without showing it; answerOf() tells which answer its clicked button stands for.
QMessageBox* buildMessageBox(
    taskdb::MsgType type, taskdb::Buttons buttons, const QString& text, int helpContext, QWidget* parent);
taskdb::Answer answerOf(const QMessageBox& box);

// Answers for tests: while a script is on, no box is shown; each box is recorded and takes the next
// scripted answer, or the first button of its set (OK or Yes) when the script has none left.
class MessageBoxScript {
public:
    struct Shown {
        taskdb::MsgType type;
        taskdb::Buttons buttons;
        QString text;
        int helpContext;
    };

    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    void answer(taskdb::Answer answer) { m_answers.push_back(answer); }
    const std::vector<Shown>& shown() const { return m_shown; }
    // The texts shown so far, and forgets them.
    std::vector<Shown> take();
    bool empty() const { return m_shown.empty(); }

    static MessageBoxScript* active();
    taskdb::Answer next(const Shown& box);

private:
    std::vector<taskdb::Answer> m_answers;
    std::vector<Shown> m_shown;
    MessageBoxScript* m_outer;
};

} // namespace widgets
