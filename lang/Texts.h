#pragma once

#include <QString>

#include <functional>

namespace lang {

// The three text tables every window reads by index, plus the write-check warning. The same index
// holds the same text role in every language; an index that no language fills stays empty.
inline constexpr int MsgCount = 130;
inline constexpr int CapCount = 100;
inline constexpr int HintCount = 31;

// Language indices as the settings file stores them; any other value means English.
enum LanguageIndex : int { English = 0, French = 1, Italian = 3, Spanish = 4 };

QString MsgText(int index); // empty for an index outside the table
QString CapText(int index);
QString HintText(int index);
QString FolderCheckText();

// The language last applied (0, 1, 3 or 4); zero at start. The settings file sets it when it loads.
int Language();
void setLanguageValue(int index);

// Fill the tables with one language. With `apply` the registered re-captioning runs as well and
// Language() records the language; without it only the tables change.
void LangEnglish(bool apply);
void LangFrench(bool apply);
void LangItalian(bool apply);
void LangSpanish(bool apply);

// 1 French, 3 Italian, 4 Spanish, anything else English.
void SetLanguage(bool apply, int index);

// Windows register what a language change must redo. `before` hooks run before the tables are
// refilled (re-captioning from the window's own literals), `after` hooks once they hold the new
// texts (captions that read the tables). Returns an id for unregisterRecaption().
enum class RecaptionStage { BeforeTables, AfterTables };
int registerRecaption(RecaptionStage stage, std::function<void(int language)> hook);
void unregisterRecaption(int id);

} // namespace lang
