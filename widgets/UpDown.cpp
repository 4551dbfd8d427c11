/*
 * Two stacked arrow buttons step an integer position clamped to the range given at construction.
 * Clicks go through step, which emits clicked only when the position really changes, while
 * setPosition clamps silently.
 */
#include "widgets/UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

UpDown::UpDown(int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_min(minimum)
    , m_max(maximum)
    , m_position(minimum)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : { m_up, m_down }) {
        b->setArrowType(b == m_up ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(18, 11);
        // Auto-repeat makes a held button click repeatedly, each click one step.
        b->setAutoRepeat(true);
        layout->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setPosition(int position) { m_position = qBound(m_min, position, m_max); }

void UpDown::step(int by)
{
    const int next = qBound(m_min, m_position + by, m_max);
    // At a bound, e.g. position 10 in 0..10 and step(1), next equals the position and no signal is
    // sent.
    if (next == m_position)
        return;
    m_position = next;
    emit clicked(m_position);
}

} // namespace widgets
