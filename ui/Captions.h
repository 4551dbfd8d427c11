#pragma once

#include <span>

namespace ui {

// One text of one window in one language. `window` is the window's class name; `object` the object name of
// a control, menu item or tab page inside it, empty for the window itself. `property` says what is set:
//   "text"      the caption of a label, button, check box or menu item
//   "hint"      the tooltip
//   "title"     the window title, a tab page's tab, a menu's or a group box's title
//   "column N"  the title of column N (0 first, in the grid's fixed order) of a data grid
// "{app}" in a text stands for the application title.
struct Caption {
    const char* window;
    const char* object;
    const char* property;
    const char* text;
};

// The captions of a language (1 French, 3 Italian, 4 Spanish, anything else English), window by window in
// the order they are applied, the grid column titles last. Every language lists the same entries.
std::span<const Caption> captionTable(int language);
// Applied over the Italian table when the customization mode is 1 or 2.
std::span<const Caption> italianCustomCaptions();

} // namespace ui
