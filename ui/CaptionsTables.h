#pragma once

#include "ui/Captions.h"

#include <cstddef>
#include <iterator>

namespace ui {

// The four language tables, one per file.
extern const Caption captionsEnglish[];
extern const std::size_t captionsEnglishSize;
extern const Caption captionsFrench[];
extern const std::size_t captionsFrenchSize;
extern const Caption captionsItalian[];
extern const std::size_t captionsItalianSize;
extern const Caption captionsSpanish[];
extern const std::size_t captionsSpanishSize;

} // namespace ui
