#pragma once

#include <QLocale>

#include <clocale>

// The locale the tests read and write numbers in, whatever the machine's: the C locale, with its decimal point,
// for Qt's default locale and for the C library's (which QApplication sets from the environment). Each test
// program's main() sets it; a test of another locale takes it for its own span with ScopedLocale.
inline void useTestLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

// Qt's default locale set for the life of the object, then the one before it again.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_saved); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale m_saved;
};

inline QLocale germanLocale() { return QLocale(QLocale::German, QLocale::Germany); }
inline QLocale frenchLocale() { return QLocale(QLocale::French, QLocale::France); }
