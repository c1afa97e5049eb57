// The command table of the main window: every menu item and tool button with its name,
// caption, short-cut, image index and action. An action is either the click of a tool button
// (menu items that do the same as a button call its click, so both always behave alike) or a
// named command of the main window.
#pragma once

#include <vector>

namespace kavrel {

struct MenuItemDef {
    const char* menu;       // top-level menu caption
    const char* caption;    // "-" for a separator
    const char* name;       // object name
    const char* shortcut;   // "" for none
    int image;              // -1 for none
    const char* action;     // "ToolButtonN", a command name, or "" for none
};

struct ToolButtonDef {
    int toolbar;            // 1 or 2
    const char* name;       // object name, "-" for a separator
    int image;
    const char* tip;        // tooltip: the command's name
    const char* action;     // command name run by the click, "" for none
};

const std::vector<MenuItemDef>& menuItems();
const std::vector<ToolButtonDef>& toolButtons();

// Image index of the "Draw" menu title.
inline constexpr int DRAW_MENU_IMAGE = 19;

}  // namespace kavrel
