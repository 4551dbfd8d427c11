#pragma once

#include <QString>
#include <QStringView>

namespace taskdb {

// Names and other one-line texts as the tables keep them.

// A control character (U+0000..U+001F, U+007F..U+009F): never part of a stored text.
bool isControlCharacter(char32_t c);
bool hasControlCharacters(QStringView text);
// The text without its control characters; *dropped (when given) is set to whether any were there.
QString withoutControlCharacters(const QString& text, bool* dropped = nullptr);

// The text cut to at most size UTF-16 units (no cut for size 0) between whole characters: a character made of
// two units, or a letter with its accents, is kept whole or left out whole (only a first character longer
// than the size itself keeps the code points that fit). A lone half of a two-unit character (left by a cut
// elsewhere) is dropped, since it stands for no character at all.
QString cutToFieldSize(const QString& text, int size);

} // namespace taskdb
