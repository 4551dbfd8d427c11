/*
 * Picks the caption table for a language code and returns a span over that language's array and
 * its size. French, Italian and Spanish have their own tables, and any other code gets English. A
 * separate six-entry Italian list supplies the replacement texts for the box side names.
 */
#include "ui/Captions.h"

#include "lang/Texts.h"
#include "ui/CaptionsTables.h"

namespace ui {

namespace {

    // In the customization modes 1 and 2 the three turn rules name the box's sides.
    const Caption italianCustom[] = {
        { "TTasksForm", "DBCheckTurn", "text", "Lunghezza." },
        { "TTasksForm", "DBCheckSide", "text", "Profondità" },
        { "TTasksForm", "DBCheckBack", "text", "Altezza" },
        { "TBoxForm", "DBGrid1", "column 8", "Largh" },
        { "TBoxForm", "DBGrid1", "column 9", "Prof" },
        { "TBoxForm", "DBGrid1", "column 10", "Alt" },
    };

} // namespace

std::span<const Caption> captionTable(int language)
{
    switch (language) {
    case lang::French:
        return { captionsFrench, captionsFrenchSize };
    case lang::Italian:
        return { captionsItalian, captionsItalianSize };
    case lang::Spanish:
        return { captionsSpanish, captionsSpanishSize };
    // Unknown and negative codes fall back to English too.
    default:
        return { captionsEnglish, captionsEnglishSize };
    }
}

// The span's size comes from the array itself.
std::span<const Caption> italianCustomCaptions() { return italianCustom; }

} // namespace ui
