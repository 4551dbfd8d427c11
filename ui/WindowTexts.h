#pragma once

#include "lang/Texts.h"

#include <QString>

namespace ui {

// One caption or hint of a window in English, French, Italian and Spanish (UTF-8 literals).
struct Text4 {
    const char* en;
    const char* fr;
    const char* it;
    const char* es;

    // The text of a language index (1 French, 3 Italian, 4 Spanish, anything else English).
    QString in(int language) const
    {
        switch (language) {
        case lang::French:
            return QString::fromUtf8(fr);
        case lang::Italian:
            return QString::fromUtf8(it);
        case lang::Spanish:
            return QString::fromUtf8(es);
        default:
            return QString::fromUtf8(en);
        }
    }
};

} // namespace ui
