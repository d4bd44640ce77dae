/*
 * Turns a menu's plain text into a label the keyboard can reach, using two constant tables. An
 * item's label is built by finding its row by command, marking the access key in the text, then
 * appending the shortcut. Titles take their letter by position, and the caller passes it to the
 * same marking step.
 */
#include "ui/mainwindow/menu_keys.h"

#include <array>
#include <cctype>

#include "ui/mainwindow/main_window_ids.h"

namespace ui {
namespace {

// Letters the English words hold, so that English shows them underlined in place.
constexpr std::array kItemKeys{
    MenuItemKeys{ID_FILE_ADD, 'A', "Ctrl+O"},
    MenuItemKeys{ID_FILE_ADD_FOLDER, 'O', "Ctrl+Shift+O"},
    MenuItemKeys{ID_FILE_REMOVE, 'R', ""},
    MenuItemKeys{ID_FILE_EXIT, 'X', "Ctrl+Q"},
    MenuItemKeys{ID_EDIT_CLEAR_ALL, 'C', ""},
    MenuItemKeys{ID_EDIT_CHECK_ALL, 'H', ""},
    MenuItemKeys{ID_EDIT_UNCHECK_ALL, 'U', ""},
    MenuItemKeys{ID_EDIT_INVERT_CHECK, 'I', ""},
    MenuItemKeys{ID_EDIT_REMOVE_SELECTED, 'S', "Del"},
    MenuItemKeys{ID_VIEW_TOOLBAR, 'T', ""},
    MenuItemKeys{ID_VIEW_GRID_LINES, 'G', ""},
    MenuItemKeys{ID_VIEW_LANGUAGE_MENU, 'L', ""},
    MenuItemKeys{ID_LANGUAGE_ENGLISH, 'E', ""},
    MenuItemKeys{ID_LANGUAGE_CHINESE, 'C', ""},
    MenuItemKeys{ID_ACTIVE_CONVERT, 'S', "F5"},
    MenuItemKeys{ID_HELP_HOME_PAGE, 'V', ""},
    MenuItemKeys{ID_HELP_ABOUT, 'A', ""},
};

// Indexed by position in the menu bar, so the order here must follow the bar's.
constexpr std::array kTitleKeys{'F', 'E', 'V', 'A', 'H'};

}  // namespace

std::optional<MenuItemKeys> menuItemKeys(int command) {
  for (const MenuItemKeys& keys : kItemKeys) {
    if (keys.command == command) return keys;
  }
  return std::nullopt;
}

char menuTitleAccessKey(int menu) {
  if (menu < 0 || menu >= static_cast<int>(kTitleKeys.size())) return 0;
  return kTitleKeys[menu];
}

wxString withAccessKey(const wxString& text, char letter) {
  // Zero, which menuTitleAccessKey gives for an index out of range, leaves the text unmarked.
  if (letter == 0 || text.Find('&') != wxNOT_FOUND) return text;
  const wxUniChar lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  const wxUniChar upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (std::size_t at = 0; at < text.length(); ++at) {
    // The first match wins: "Exit" with 'X' becomes "E&xit".
    if (text[at] == lower || text[at] == upper) return text.substr(0, at) + "&" + text.substr(at);
  }
  return text + "(&" + wxString(upper) + ")";
}

wxString menuItemLabel(int command, const wxString& text) {
  const std::optional<MenuItemKeys> keys = menuItemKeys(command);
  if (!keys) return text;
  wxString label = withAccessKey(text, keys->accessKey);
  // Added after the access key is placed, or a letter missing from the words could be marked
  // inside "Ctrl+O".
  if (*keys->shortcut != '\0') label += wxString("\t") + keys->shortcut;
  return label;
}

}  // namespace ui
