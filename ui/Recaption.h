#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

namespace ui {

// The re-captioning of every window from the caption tables: windows register under their class name, and
// a language that is applied re-captions all of them, visible or hidden, before the text tables are
// refilled. Windows that are not registered are skipped, so a window joins by registering itself and adding
// its entries to the four tables.
namespace recaption {

    // Registers a window (until it is destroyed); the first registration hooks the routine into the
    // language procedures.
    void addWindow(const QString& windowClass, QWidget* window);
    // Where the customization mode comes from (the Italian turn-rule captions follow it), for as long as the
    // owner lives; the latest source alive answers, 0 without one.
    void setCustomizeSource(QObject* owner, std::function<int()> source);

    // Re-captions every registered window in the language.
    void applyAll(int language);
    // Re-captions one window in the language.
    void apply(const QString& windowClass, QWidget* window, int language, int customize = 0);

    // What is wrong with the language's entries for the window: an entry naming an object, property or grid
    // column that the window lacks, or an empty text. Empty when all is well.
    QStringList problems(const QString& windowClass, QWidget* window, int language);

} // namespace recaption

} // namespace ui
