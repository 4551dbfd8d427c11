/*
 * Keeps one program-wide list of registered windows and of customization sources, and writes
 * caption-table texts onto named objects of those windows. Each caption entry names a window
 * class, an object name (empty for the window itself) and a property: text, hint, title or a
 * numbered grid column. setCaption finds the object and routes the text to the matching setter, or
 * in a dry run only checks that it could. The first addWindow hooks applyAll into the language
 * procedures, which then re-caption every live registered window. problems reuses the same routing
 * in dry-run mode to report entries that cannot land.
 */
#include "ui/Recaption.h"

#include "lang/Texts.h"
#include "ui/Captions.h"
#include "widgets/DataControls.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <utility>
#include <vector>

namespace ui::recaption {

namespace {

    // The class name a window registered under, with a guarded pointer that turns null when the
    // window is destroyed, so stale entries can be pruned.
    struct Registered {
        QString windowClass;
        QPointer<QWidget> window;
    };

    struct State {
        std::vector<Registered> windows;
        // Every window that knows the customization mode may give it; the latest one alive answers.
        std::vector<std::pair<QPointer<QObject>, std::function<int()>>> customize;
        // Set by the first addWindow so that the language hook is registered once only.
        bool hooked = false;
    };

    State& state()
    {
        // A function-local static, built on first use, so it exists before any window registers.
        static State s;
        return s;
    }

    int currentCustomize()
    {
        State& s = state();
        // Sources whose owner is gone are dropped first; the last survivor answers, e.g. sources A
        // then B with B's owner destroyed gives A's mode, and no survivor gives 0.
        std::erase_if(s.customize, [](const auto& source) { return !source.first; });
        return s.customize.empty() ? 0 : s.customize.back().second();
    }

    QString textOf(const Caption& c)
    {
        // Every {app} in the entry's text becomes the application name.
        return QString::fromUtf8(c.text).replace(QStringLiteral("{app}"), QApplication::applicationName());
    }

    QObject* targetOf(QWidget* window, const Caption& c)
    {
        // An empty object name means the entry captions the window itself.
        if (!*c.object)
            return window;
        // Menu items are children of their menu and the menu a child of the window: the search goes down.
        return window->findChild<QObject*>(QString::fromLatin1(c.object));
    }

    // The tab widget whose page the object is, if it is one.
    QTabWidget* tabOwner(QObject* object)
    {
        auto* page = qobject_cast<QWidget*>(object);
        auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        // A tab page's parent is the tab widget's inner stack, whose parent is the tab widget;
        // indexOf confirms the page really is one of its tabs.
        return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
    }

    bool hasProperty(const QObject* object, const char* name)
    {
        return object->metaObject()->indexOfProperty(name) >= 0;
    }

    // Sets the entry's text on its target; false when the target cannot take it.
    bool setCaption(QWidget* window, const Caption& c, const QString& text, bool dryRun)
    {
        QObject* object = targetOf(window, c);
        if (!object)
            return false;
        const QString property = QString::fromLatin1(c.property);
        if (property == QLatin1String("text") || property == QLatin1String("hint")) {
            // "hint" maps to the toolTip property; the object must declare the property, else the
            // entry is refused.
            const char* name = property == QLatin1String("text") ? "text" : "toolTip";
            if (!hasProperty(object, name))
                return false;
            if (!dryRun)
                object->setProperty(name, text);
            return true;
        }
        if (property == QLatin1String("title")) {
            if (object == window) {
                if (!dryRun)
                    window->setWindowTitle(text);
                return true;
            }
            // A submenu is a window of its own too, but its title is the text of its item in the menu above.
            if (auto* menu = qobject_cast<QMenu*>(object)) {
                if (!dryRun)
                    menu->setTitle(text);
                return true;
            }
            // A dialog that the window owns.
            if (auto* dialog = qobject_cast<QWidget*>(object); dialog && dialog->isWindow()) {
                if (!dryRun)
                    dialog->setWindowTitle(text);
                return true;
            }
            if (QTabWidget* tabs = tabOwner(object)) {
                if (!dryRun)
                    tabs->setTabText(tabs->indexOf(static_cast<QWidget*>(object)), text);
                return true;
            }
            // Any other object that declares a title property takes the text directly.
            if (!hasProperty(object, "title"))
                return false;
            if (!dryRun)
                object->setProperty("title", text);
            return true;
        }
        if (property.startsWith(QLatin1String("column "))) {
            bool ok = false;
            // The number follows the seven characters of "column ": "column 2" gives 2; a
            // non-number, a negative or one past the grid's listed columns is refused.
            const int column = property.mid(7).toInt(&ok);
            auto* grid = qobject_cast<widgets::DataGrid*>(object);
            if (!ok || !grid || column < 0 || column >= grid->columnCountListed())
                return false;
            if (!dryRun)
                grid->setTitle(column, text);
            return true;
        }
        return false;
    }

    void applyTable(std::span<const Caption> table, const QString& windowClass, QWidget* window)
    {
        for (const Caption& c : table) {
            // Only entries for this window class are applied; a target that cannot take its entry
            // is skipped without notice.
            if (windowClass == QLatin1String(c.window))
                setCaption(window, c, textOf(c), false);
        }
    }

} // namespace

void addWindow(const QString& windowClass, QWidget* window)
{
    State& s = state();
    // Drops destroyed windows and an earlier registration of this same window, so registering
    // again moves it to the end instead of listing it twice.
    std::erase_if(s.windows, [&](const Registered& r) { return !r.window || r.window == window; });
    s.windows.push_back({ windowClass, window });
    if (!s.hooked) {
        s.hooked = true;
        // From now on applyAll runs at the BeforeTables stage of each language change.
        lang::registerRecaption(lang::RecaptionStage::BeforeTables, [](int language) { applyAll(language); });
    }
}

void setCustomizeSource(QObject* owner, std::function<int()> source)
{
    // Sources are never removed here; those with dead owners are pruned when the mode is read.
    state().customize.emplace_back(owner, std::move(source));
}

void apply(const QString& windowClass, QWidget* window, int language, int customize)
{
    // The Italian custom table goes on after the main one, so its entries override the same
    // targets; it needs customization mode 1 or 2.
    applyTable(captionTable(language), windowClass, window);
    if (language == lang::Italian && (customize == 1 || customize == 2))
        applyTable(italianCustomCaptions(), windowClass, window);
}

void applyAll(int language)
{
    const int customize = currentCustomize();
    // Table order is the order of application: window after window, the grid titles last.
    std::vector<Registered> windows = state().windows;
    const auto applyEntries = [&](std::span<const Caption> table) {
        for (const Caption& c : table) {
            for (const Registered& r : windows) {
                if (r.window && r.windowClass == QLatin1String(c.window))
                    setCaption(r.window, c, textOf(c), false);
            }
        }
    };
    applyEntries(captionTable(language));
    if (language == lang::Italian && (customize == 1 || customize == 2))
        applyEntries(italianCustomCaptions());
}

QStringList problems(const QString& windowClass, QWidget* window, int language)
{
    QStringList out;
    const auto check = [&](std::span<const Caption> table) {
        for (const Caption& c : table) {
            if (windowClass != QLatin1String(c.window))
                continue;
            const QString where
                = QStringLiteral("%1.%2 %3").arg(windowClass, QLatin1String(c.object), QLatin1String(c.property));
            if (textOf(c).trimmed().isEmpty())
                out << where + QStringLiteral(": empty text");
            // A dry run with an empty text only checks that the target exists and takes the
            // property; nothing changes.
            if (!setCaption(window, c, QString(), true))
                out << where + QStringLiteral(": no such object, property or column");
        }
    };
    check(captionTable(language));
    // Unlike apply, the Italian custom table is checked whatever the customization mode.
    if (language == lang::Italian)
        check(italianCustomCaptions());
    return out;
}

} // namespace ui::recaption
