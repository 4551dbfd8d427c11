#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace taskdb {

class SqliteConnection;

// Stored field types. SmallInt is 16-bit signed, Integer 32-bit signed, AutoInc a 32-bit key assigned
// by the table, Float 64-bit, Date a calendar date kept as ISO text, String(n) at most n characters.
enum class FieldType { AutoInc, SmallInt, Integer, Float, Boolean, Date, String };

struct ColumnDef {
    QString name;
    FieldType type = FieldType::Integer;
    int size = 0; // characters of a String field
    bool required = false;
    // Value a new row starts with. A True/False field with one is never stored empty: emptying it is refused,
    // and an empty value left from before (read as False) is stored as False.
    QString defaultText;
    QStringList allowed; // when not empty, a non-empty value must be one of these
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns; // in stored order
    QStringList order; // ordering of the main view; the row id breaks ties (insertion order)

    const ColumnDef* column(const QString& name) const;
};

// The nine tables of every database folder, in the order that emptying and copying use them.
const std::vector<TableDef>& tableDefs();
const TableDef* tableDef(const QString& name);

// Marks a file as ours: a file with another application id or version is refused at open.
constexpr int kApplicationId = 0x4b4c5652; // "KLVR"
constexpr int kSchemaVersion = 1;

// Creates the nine tables and their indexes in an empty database (schema "main").
bool createSchema(SqliteConnection& connection, QString* error);
// True when the database in the given schema carries our id, version and every table with its columns.
bool checkSchema(SqliteConnection& connection, const QString& schema, QString* error);

} // namespace taskdb
