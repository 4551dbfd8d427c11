// Box import parser under libFuzzer. The first byte chooses the column order, the separator and the header
// option; the rest is the file's bytes. Every result must keep the promises the import relies on.
#include "taskdb/BoxImport.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool inRange(int value, int min, int max) { return value >= min && value <= max; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const taskdb::BoxImportOptions options
        = taskdb::BoxImportOptions::fromSettings(mode & 0x07, (mode >> 3) & 0x03, (mode >> 5) & 0x03);
    check(inRange(options.order, 0, 3) && options.headerLines == ((mode >> 3) & 0x03));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = taskdb::decodeImportText(bytes);
    const taskdb::BoxImportParse result = taskdb::parseBoxImport(text, options);

    for (const taskdb::ImportedBox& box : result.boxes) {
        check(inRange(box.Length, 1, 32000) && inRange(box.Width, 1, 32000) && inRange(box.Height, 1, 32000));
        check(inRange(box.Weight, 0, 30000) && inRange(box.Total, 0, 1000));
        check(!box.Kind.isEmpty() && box.Kind.size() <= 25);
        check(!box.Mark.isEmpty() && box.Mark.size() <= 2);
    }
    if (result.errors.empty()) {
        check(result.failedRow == 0 && result.failedLine == 0);
    } else {
        // A failed text names the row after the good ones, and stops at its first bad line.
        check(!result.endLine);
        check(result.failedRow == qint64(result.boxes.size()) + 1);
        check(result.failedLine >= result.failedRow);
        check(result.failedLine <= qint64(taskdb::importLines(text).size()));
        for (const taskdb::Message& m : result.errors)
            check(m.indexes().size() == 3);
    }
    return 0;
}
