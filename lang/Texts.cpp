#include "lang/Texts.h"

#include <QStringList>

#include <array>
#include <map>

namespace lang {

namespace {

    struct Tables {
        std::array<QString, MsgCount> msg;
        std::array<QString, CapCount> cap;
        std::array<QString, HintCount> hint;
        QString folderCheck;
        int language = English;
    };

    Tables& tables()
    {
        static Tables t;
        return t;
    }

    struct Hooks {
        int nextId = 1;
        std::map<int, std::pair<RecaptionStage, std::function<void(int)>>> hooks;
    };

    Hooks& hooks()
    {
        static Hooks h;
        return h;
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
int Language() { return tables().language; }
void setLanguageValue(int index) { tables().language = index; }

int registerRecaption(RecaptionStage stage, std::function<void(int)> hook)
{
    const int id = hooks().nextId++;
    hooks().hooks.emplace(id, std::make_pair(stage, std::move(hook)));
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

// Placeholder fills until the language tables are written.
void LangEnglish(bool apply) { (void)apply; }
void LangFrench(bool apply) { (void)apply; }
void LangItalian(bool apply) { (void)apply; }
void LangSpanish(bool apply) { (void)apply; }

} // namespace lang
