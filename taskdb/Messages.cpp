/*
 * Turns the storage and dataset layers' messages into text in the active language. A Msg goes to
 * the message table by its number. The other texts come from the language layer's extra table,
 * with the field name and any limits filled into its placeholders in order.
 */
#include "taskdb/Messages.h"

#include "lang/Texts.h"
#include "taskdb/DecimalText.h"

namespace taskdb {

QString messageText(Msg msg) { return lang::MsgText(int(msg)); }

QString fillDirConstraintText() { return lang::ExtraText(lang::Extra::FillDirConstraint); }
QString booleanConstraintText() { return lang::ExtraText(lang::Extra::BooleanConstraint); }

QString requiredFieldText(const QString& field) { return lang::ExtraText(lang::Extra::RequiredField).arg(field); }

QString rangeErrorText(const QString& field, qint64 minimum, qint64 maximum)
{
    return lang::ExtraText(lang::Extra::RangeError).arg(field).arg(minimum).arg(maximum);
}

QString notANumberText(const QString& field) { return lang::ExtraText(lang::Extra::NotANumber).arg(field); }

QString decimalFormText(const QString& field)
{
    const QLocale locale = decimalLocale();
    // The sample number 1234.5 is written with the user's decimal separator, so the message shows
    // the form expected.
    return lang::ExtraText(lang::Extra::DecimalForm).arg(field, locale.decimalPoint(), decimalText(1234.5, 1));
}

QString decimalRangeText(const QString& field)
{
    // The shown bounds sit 0.01 inside kTypedDecimalLimit on each side, with two decimals, because
    // the limit itself is refused.
    const double largest = kTypedDecimalLimit - 0.01;
    return lang::ExtraText(lang::Extra::DecimalRange).arg(field, decimalText(-largest, 2), decimalText(largest, 2));
}

QString controlCharactersText(const QString& field)
{
    return lang::ExtraText(lang::Extra::ControlCharacters).arg(field);
}

QString folderCheckText() { return lang::FolderCheckText(); }

} // namespace taskdb
