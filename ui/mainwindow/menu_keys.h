#pragma once
// The menus' keyboard: an access key for each menu title and item (Alt+F opens File) and the
// shortcuts shown beside the items. The language files hold plain words, those of users' own files
// included, so the window adds both to whatever text a file gives.

#include <optional>

#include <wx/string.h>

namespace ui {

struct MenuItemKeys {
  int command;
  char accessKey;        // a letter; see withAccessKey
  const char* shortcut;  // as the toolkit reads it after a tab ("Ctrl+O"); empty for none
};

// The keys of a menu-bar item by its command; nothing for an item without them.
std::optional<MenuItemKeys> menuItemKeys(int command);

// The access key of menu-bar title `menu`, 0 to 4 from File to Help.
char menuTitleAccessKey(int menu);

// `text` with an access key: the text's own where it marks one with '&', else `letter` marked
// where the text has it (in either case), else "(&F)" added, as Chinese menus show theirs.
wxString withAccessKey(const wxString& text, char letter);

// The label of a menu-bar item: `text` with the item's access key and shortcut.
wxString menuItemLabel(int command, const wxString& text);

}  // namespace ui
