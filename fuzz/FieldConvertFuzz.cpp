// The field converters on any text or number: they must never fail, and what they accept must fit the field
// and convert again to itself, from the stored value and from the text the grid shows for it.

#include "taskdb/Dataset.h"
#include "taskdb/DecimalText.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace taskdb;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

FieldDef field(FieldType type, int size = 0)
{
    FieldDef f;
    f.name = QStringLiteral("F");
    f.type = type;
    f.size = size;
    return f;
}

void check(const FieldDef& f, const QVariant& in)
{
    QVariant out;
    QString error;
    if (!Dataset::convert(f, in, &out, &error)) {
        require(!error.isEmpty());
        return;
    }
    if (!out.isValid() || out.isNull())
        return;
    switch (f.type) {
    case FieldType::SmallInt:
        require(out.toLongLong() >= std::numeric_limits<qint16>::min()
            && out.toLongLong() <= std::numeric_limits<qint16>::max());
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
        require(out.toLongLong() >= std::numeric_limits<qint32>::min()
            && out.toLongLong() <= std::numeric_limits<qint32>::max());
        break;
    case FieldType::Float:
        require(std::isfinite(out.toDouble()));
        break;
    case FieldType::Boolean:
        require(out.typeId() == QMetaType::Bool);
        break;
    case FieldType::Date:
        require(out.toDate().isValid());
        break;
    case FieldType::String:
        require(f.size == 0 || out.toString().size() <= f.size);
        break;
    }
    // A stored value converts to itself, and so does the text a cell shows and its editor opens with.
    QVariant again;
    require(Dataset::convert(f, out, &again, &error));
    require(again == out);
    if (f.type == FieldType::Float || f.type == FieldType::SmallInt || f.type == FieldType::Integer) {
        QVariant typed;
        // A stored decimal may lie beyond what a planner can type; its text is then refused, never misread.
        if (f.type == FieldType::Float && std::abs(out.toDouble()) >= kTypedDecimalLimit) {
            require(!Dataset::convert(f, valueText(out), &typed, &error) && !error.isEmpty());
            return;
        }
        require(Dataset::convert(f, valueText(out), &typed, &error));
        require(typed == out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FieldDef fields[] = { field(FieldType::SmallInt), field(FieldType::Integer), field(FieldType::AutoInc),
        field(FieldType::Float), field(FieldType::Boolean), field(FieldType::Date), field(FieldType::String, 25),
        field(FieldType::String, 3) };
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariant texts[] = { QVariant(QString::fromUtf8(bytes)), QVariant(QString::fromLatin1(bytes)) };
    double number = 0;
    std::int64_t whole = 0;
    if (size >= sizeof number)
        std::memcpy(&number, data, sizeof number);
    if (size >= sizeof whole)
        std::memcpy(&whole, data, sizeof whole);
    // Numbers are read and shown in the user's form: with a decimal point and with a decimal comma.
    for (const QLocale& locale : { QLocale::c(), QLocale(QLocale::German, QLocale::Germany) }) {
        QLocale::setDefault(locale);
        for (const FieldDef& f : fields) {
            for (const QVariant& text : texts)
                check(f, text);
            check(f, QVariant(number));
            check(f, QVariant(qlonglong(whole)));
            check(f, QVariant(size % 2 == 1));
        }
    }
    return 0;
}
