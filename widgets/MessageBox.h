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

// The window a message box belongs to, so that it stands over the window that raised it: the window named
// by a MessageOwner, else the modal window up (a library, the solution page), else the active window, else
// the fallback. The progress window and popup menus never own a box.
QWidget* messageOwner(QWidget* fallback = nullptr);

// While it lives, message boxes that name no window of their own belong to the window given.
class MessageOwner {
public:
    explicit MessageOwner(QWidget* owner);
    ~MessageOwner();
    MessageOwner(const MessageOwner&) = delete;
    MessageOwner& operator=(const MessageOwner&) = delete;

private:
    QWidget* m_outer;
};

// The one message box of the program: the icon by type, the button set, the help context for F1. Without
// a parent it belongs to messageOwner(). Returns what the user chose; Answer::None when the box was closed
// without a choice.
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
        QWidget* owner = nullptr; // the window the box would stand over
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
