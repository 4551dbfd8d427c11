#include "taskdb/Messages.h"

namespace taskdb {

QString messageText(Msg msg)
{
    switch (msg) {
    case Msg::DbLocationNotFound:
        return QStringLiteral("DB location not found, alias:");
    case Msg::DbBusyOrIncorrect:
        return QStringLiteral("DB is busy or incorrect");
    case Msg::DbBusyOrWrong:
        return QStringLiteral("DB is busy or wrong");
    case Msg::MathErrorOpening:
        return QStringLiteral("Math error opening DB");
    }
    return {};
}

QString fillDirConstraintText() { return QStringLiteral("Choose a value from drop-down list"); }
QString booleanConstraintText() { return QStringLiteral("Enter 'f' (false) or 't' (true)"); }

QString requiredFieldText(const QString& field) { return QStringLiteral("Field '%1' must have a value").arg(field); }

QString rangeErrorText(const QString& field, qint64 minimum, qint64 maximum)
{
    return QStringLiteral("%1 must be a whole number from %2 to %3").arg(field).arg(minimum).arg(maximum);
}

QString notANumberText(const QString& field) { return QStringLiteral("%1 must be a number").arg(field); }

QString folderCheckText()
{
    return QStringLiteral("Problem saving data files.\r\r"
                          "Running this program without necessary rights to\r"
                          "read/write files can possibly violate data structure.\r\r"
                          "Please make sure that the work folder can be written\r"
                          "and read back by your user, and that the disk is not full.");
}

} // namespace taskdb
