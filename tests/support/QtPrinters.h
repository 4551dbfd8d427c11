#pragma once

// How a failing test shows the Qt values it compared. GoogleTest prints a type it does not know as a byte dump
// (and a QString, which it can iterate, as a list of byte dumps), so each type compared in the tests gets its
// PrintTo here, beside the type for argument-dependent lookup. Every source of a test program that uses Qt
// includes this header first (tests/support/CMakeLists.txt), so no test has to remember it.

#include <QAbstractItemModel>
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>
#include <QUrl>
#include <QVariant>
#if __has_include(<QColor>)
#include <QColor>
#endif

#include <gtest/gtest.h>

#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE

// Quoted, with what is not plain text escaped, as GoogleTest shows a std::string.
inline void PrintTo(const QString& text, std::ostream* os) { *os << ::testing::PrintToString(text.toStdString()); }

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(bytes.constData(), std::size_t(bytes.size())));
}

inline void PrintTo(QChar c, std::ostream* os)
{
    PrintTo(QString(c), os);
    *os << " (U+" << QString::asprintf("%04X", unsigned(c.unicode())).toStdString() << ')';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    if (!value.isValid()) {
        *os << "QVariant()";
        return;
    }
    *os << "QVariant(" << value.typeName() << ", ";
    PrintTo(value.toString(), os);
    *os << ')';
}

inline void PrintTo(const QModelIndex& index, std::ostream* os)
{
    if (!index.isValid()) {
        *os << "QModelIndex()";
        return;
    }
    *os << "QModelIndex(row " << index.row() << ", column " << index.column() << ", ";
    PrintTo(index.data(), os);
    *os << ')';
}

inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "QPoint(" << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QPointF& p, std::ostream* os) { *os << "QPointF(" << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << "QSize(" << s.width() << " x " << s.height() << ')'; }
inline void PrintTo(const QSizeF& s, std::ostream* os) { *os << "QSizeF(" << s.width() << " x " << s.height() << ')'; }

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}

inline void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("QDate()"));
}

inline void PrintTo(const QTime& t, std::ostream* os)
{
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : std::string("QTime()"));
}

inline void PrintTo(const QDateTime& t, std::ostream* os)
{
    *os << (t.isValid() ? t.toString(Qt::ISODateWithMs).toStdString() : std::string("QDateTime()"));
}

inline void PrintTo(const QUrl& url, std::ostream* os) { PrintTo(url.toString(), os); }

#if __has_include(<QColor>)
inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << (c.isValid() ? c.name(QColor::HexArgb).toStdString() : std::string("QColor()"));
}
#endif

QT_END_NAMESPACE
