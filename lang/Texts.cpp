#include "lang/Texts.h"

#include "lang/LanguageTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <array>
#include <map>
#include <vector>

namespace lang {

namespace {

    struct Tables {
        std::array<QString, MsgCount> msg;
        std::array<QString, CapCount> cap;
        std::array<QString, HintCount> hint;
        std::array<QString, ExtraCount> extra;
        QString folderCheck;
        int language = English;
    };

    template <std::size_t N> void fill(std::array<QString, N>& table, const std::vector<detail::Entry>& entries)
    {
        table.fill(QString());
        for (const detail::Entry& e : entries)
            table[std::size_t(e.index)] = QString::fromUtf8(e.text);
    }

    void fillTables(Tables& t, const detail::LanguageTexts& texts)
    {
        fill(t.msg, texts.msg);
        fill(t.cap, texts.cap);
        fill(t.hint, texts.hint);
        for (int i = 0; i < ExtraCount; ++i)
            t.extra[std::size_t(i)] = QString::fromUtf8(texts.extra[std::size_t(i)]);
        t.folderCheck = QString::fromUtf8(texts.folderCheck);
    }

    // English from the start: the progress window and the data layer read the tables before start-up
    // selects a language, and tools that never run start-up see the English texts.
    Tables& tables()
    {
        static Tables t = [] {
            Tables filled;
            fillTables(filled, detail::englishTexts());
            return filled;
        }();
        return t;
    }

    struct Hook {
        RecaptionStage stage;
        std::function<void(int)> call;
    };

    struct Hooks {
        int nextId = 1;
        std::map<int, Hook> hooks; // by id, so hooks run in the order they were registered
    };

    Hooks& hooks()
    {
        static Hooks h;
        return h;
    }

    void runHooks(RecaptionStage stage, int language)
    {
        // A copy, so that a hook may register or unregister hooks.
        const std::map<int, Hook> current = hooks().hooks;
        for (const auto& [id, hook] : current) {
            if (hook.stage == stage && hook.call)
                hook.call(language);
        }
    }

    // Qt's own texts (standard buttons, file and print dialogs) in the language, from the translations Qt
    // installs beside itself; English is Qt's own, and a missing translation leaves Qt's texts English.
    void useQtTexts(int language)
    {
        static QPointer<QTranslator> installed;
        static int installedLanguage = English;
        if (installed && installedLanguage == language)
            return;
        installedLanguage = English;
        if (installed) {
            QCoreApplication::removeTranslator(installed);
            delete installed;
        }
        const char* code = language == French ? "fr"
            : language == Italian             ? "it"
            : language == Spanish             ? "es"
                                              : nullptr;
        QCoreApplication* application = QCoreApplication::instance();
        if (!code || !application)
            return;
        auto* translator = new QTranslator(application);
        if (translator->load(
                QStringLiteral("qtbase_") + QLatin1String(code), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::installTranslator(translator)) {
            installed = translator;
            installedLanguage = language;
        } else {
            delete translator;
        }
    }

    template <std::size_t N> QString at(const std::array<QString, N>& table, int index)
    {
        return index >= 0 && index < int(N) ? table[std::size_t(index)] : QString();
    }

} // namespace

QString MsgText(int index) { return at(tables().msg, index); }
QString CapText(int index) { return at(tables().cap, index); }
QString HintText(int index) { return at(tables().hint, index); }
QString FolderCheckText() { return tables().folderCheck; }
QString ExtraText(Extra id) { return at(tables().extra, int(id)); }

QString MessageText(int index)
{
    switch (index) {
    case MsgSizeRange:
        return ExtraText(Extra::SizeRange);
    case MsgWeightNegative:
        return ExtraText(Extra::WeightNegative);
    default:
        return MsgText(index);
    }
}

int Language() { return tables().language; }
void setLanguageValue(int index) { tables().language = index; }

int registerRecaption(RecaptionStage stage, std::function<void(int)> hook)
{
    const int id = hooks().nextId++;
    hooks().hooks.emplace(id, Hook { stage, std::move(hook) });
    return id;
}

void unregisterRecaption(int id) { hooks().hooks.erase(id); }

void SetLanguage(bool apply, int index)
{
    switch (index) {
    case French:
        LangFrench(apply);
        break;
    case Italian:
        LangItalian(apply);
        break;
    case Spanish:
        LangSpanish(apply);
        break;
    default:
        LangEnglish(apply);
        break;
    }
}

namespace detail {

    // The windows re-caption themselves from their own literals first (the task page checks the
    // language's menu item there), then the tables take the language, then the captions that read the
    // tables (Solve button, main window caption, active-database label) are set again.
    void applyLanguage(bool apply, const LanguageTexts& texts)
    {
        if (apply) {
            tables().language = texts.language;
            runHooks(RecaptionStage::BeforeTables, texts.language);
        }
        fillTables(tables(), texts);
        useQtTexts(texts.language);
        if (apply)
            runHooks(RecaptionStage::AfterTables, texts.language);
    }

} // namespace detail

} // namespace lang
