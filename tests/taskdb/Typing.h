#pragma once

// Keys as the user types them, for the window tests: each goes to whatever holds the keyboard focus at that
// moment (a grid, or the cell's editor once typing has opened it).

#include <QApplication>
#include <QString>
#include <QTest>

inline void typeKeys(const QString& text)
{
    for (const QChar ch : text)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

inline void pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
}
