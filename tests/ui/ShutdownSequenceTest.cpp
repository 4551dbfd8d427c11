#include "ui/ShutdownSequence.h"

#include "widgets/DialogUi.h"
#include "widgets/TWaitForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A modal window that notes whether it was asked to close as Esc asks; it may refuse, as a question without a
// cancel button does.
class Question : public QDialog {
public:
    explicit Question(bool refuses = false)
        : m_refuses(refuses)
    {
        setWindowModality(Qt::ApplicationModal);
        show();
    }
    bool asked = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        asked = true;
        if (m_refuses)
            event->ignore();
        else
            QDialog::closeEvent(event);
    }

private:
    bool m_refuses;
};

class ShutdownSequenceTest : public ::testing::Test {
protected:
    QWidget page;
    widgets::DialogUi dialogUi;
    widgets::TWaitForm wait;
    ui::ShutdownSequence sequence { page, dialogUi, wait, [] {} };
};

TEST_F(ShutdownSequenceTest, AWindowThatRefusesEscIsClosedWithoutAnAnswerOnTheNextTry)
{
    Question question(true);
    ASSERT_EQ(QApplication::activeModalWidget(), &question);
    EXPECT_TRUE(sequence.dismissTopWindow());
    EXPECT_TRUE(question.asked);
    EXPECT_TRUE(question.isVisible());
    question.asked = false;
    EXPECT_TRUE(sequence.dismissTopWindow());
    EXPECT_FALSE(question.asked);
    EXPECT_FALSE(question.isVisible());
    EXPECT_EQ(question.result(), QDialog::Rejected);
    EXPECT_FALSE(sequence.dismissTopWindow());
}

TEST_F(ShutdownSequenceTest, ANewWindowWhereAClosedOneWasIsFirstAskedAsEscAsks)
{
    // The second window takes the place in memory of the first, gone by then.
    std::optional<Question> slot;
    slot.emplace();
    const QWidget* first = &*slot;
    EXPECT_TRUE(sequence.dismissTopWindow());
    EXPECT_TRUE(slot->asked);
    slot.reset();
    slot.emplace();
    ASSERT_EQ(&*slot, first);
    ASSERT_EQ(QApplication::activeModalWidget(), &*slot);
    EXPECT_TRUE(sequence.dismissTopWindow());
    EXPECT_TRUE(slot->asked) << "the new window was taken for a second try at the first one";
    EXPECT_FALSE(slot->isVisible());
}

} // namespace
