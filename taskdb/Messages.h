#pragma once

#include <QString>

namespace taskdb {

// Messages of the storage layer, named by their index in the program's message table. Every text here
// comes from the text tables in the active language.
enum class Msg {
    DbLocationNotFound = 46, // "DB location not found, alias:"
    DbBusyOrIncorrect = 73, // shown when switching to another database fails
    DbBusyOrWrong = 76, // shown when the tables cannot be opened at start
    MathErrorOpening = 119,
};

QString messageText(Msg msg);

// Texts of the dataset layer that the message table does not hold (the language layer's extra table).
QString fillDirConstraintText(); // "Choose a value from drop-down list"
QString booleanConstraintText(); // "Enter 'f' (false) or 't' (true)"
QString requiredFieldText(const QString& field);
QString rangeErrorText(const QString& field, qint64 minimum, qint64 maximum);
QString notANumberText(const QString& field);
// A number typed with another separator than the user's decimal one, or with thousands separators.
QString decimalFormText(const QString& field);
// A typed decimal at or beyond kTypedDecimalLimit: the range a typed decimal takes.
QString decimalRangeText(const QString& field);
QString controlCharactersText(const QString& field);
QString folderCheckText(); // warning of the work folder write check

} // namespace taskdb
