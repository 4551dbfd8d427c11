#pragma once

#include <QWidget>

class QToolButton;

namespace widgets {

// A pair of arrow buttons that step a position within a range, without wrapping.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, QWidget* parent = nullptr);
    int position() const { return m_position; }
    // Set from code: no signal.
    void setPosition(int position);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void clicked(int position);

private:
    void step(int by);

    int m_min, m_max, m_position;
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace widgets
