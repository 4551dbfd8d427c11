#include "taskdb/TextFields.h"

#include <QTextBoundaryFinder>

namespace taskdb {

bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool hasControlCharacters(QStringView text)
{
    for (QChar c : text) {
        if (isControlCharacter(c.unicode()))
            return true;
    }
    return false;
}

QString withoutControlCharacters(const QString& text, bool* dropped)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!isControlCharacter(c.unicode()))
            kept.append(c);
    }
    if (dropped)
        *dropped = kept.size() != text.size();
    return kept;
}

QString cutToFieldSize(const QString& text, int size)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            whole.append(c);
            whole.append(text[++i]);
        } else if (!c.isSurrogate()) {
            whole.append(c);
        }
    }
    if (size <= 0 || whole.size() <= size)
        return whole;
    // The last boundary between user-perceived characters at or before the size.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.setPosition(size);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    // The finder may call the middle of a two-unit character a boundary (seen for unassigned code points).
    while (finder.position() > 0 && whole[finder.position() - 1].isHighSurrogate())
        finder.toPreviousBoundary();
    if (finder.position() > 0)
        return whole.left(finder.position());
    // A first character longer than the size (a letter under many accents) keeps what fits of it, still
    // never half of a two-unit character.
    return whole.left(whole[size - 1].isHighSurrogate() ? size - 1 : size);
}

} // namespace taskdb
