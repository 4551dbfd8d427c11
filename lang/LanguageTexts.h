#pragma once

#include "lang/Texts.h"

#include <array>
#include <vector>

namespace lang::detail {

// One filled entry of a table: its index and its UTF-8 text.
struct Entry {
    int index;
    const char* text;
};

// Everything one language procedure puts into the tables. Only the listed indices are filled; the
// same indices in every language.
struct LanguageTexts {
    int language;
    std::vector<Entry> msg;
    std::vector<Entry> cap;
    std::vector<Entry> hint;
    const char* folderCheck;
    std::array<const char*, ExtraCount> extra; // in the order of Extra
};

const LanguageTexts& englishTexts();
const LanguageTexts& frenchTexts();
const LanguageTexts& italianTexts();
const LanguageTexts& spanishTexts();

// The steps every language procedure shares.
void applyLanguage(bool apply, const LanguageTexts& texts);

} // namespace lang::detail
