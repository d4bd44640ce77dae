#pragma once
// The numbers of the main window's controls and menu commands, all in this one place so that the
// check at the end sees every one of them.

#include <algorithm>
#include <array>

namespace ui {

// Controls; their numbers serve as window ids as they stand.
inline constexpr int IDC_FILE_LIST = 1008;
inline constexpr int IDC_CONVERT = 1011;
inline constexpr int IDC_FORMAT_LIST = 1012;
inline constexpr int IDC_ADD_FILES = 1015;
inline constexpr int IDC_REMOVE = 1016;
inline constexpr int IDC_CLEAR_LIST = 1017;
inline constexpr int IDC_OUTPUT_FOLDER = 1021;
inline constexpr int IDC_BROWSE = 1022;
inline constexpr int IDC_OPEN_FOLDER = 1023;
inline constexpr int IDC_CLOSE = 1043;
inline constexpr int IDC_ABOUT = 1050;
inline constexpr int IDC_AUDIO_SWITCH = 1052;
inline constexpr int IDC_VIDEO_SWITCH = 1053;
inline constexpr int IDC_HOME_PAGE = 1054;
inline constexpr int IDC_FOLDER_LABEL = 1089;
inline constexpr int IDC_FORMAT_LABEL = 1090;
inline constexpr int IDC_KIND_PICTURE = 1094;
// The status line's link to the output folder of the last batch.
inline constexpr int IDC_STATUS_OPEN_FOLDER = 1095;

// Menu commands, numbered as the menu and the language files know them.
inline constexpr int ID_FILE_ADD = 32793;
inline constexpr int ID_FILE_REMOVE = 32794;
inline constexpr int ID_FILE_EXIT = 32795;
inline constexpr int ID_EDIT_CLEAR_ALL = 32796;
inline constexpr int ID_EDIT_CHECK_ALL = 32797;
inline constexpr int ID_EDIT_UNCHECK_ALL = 32799;
inline constexpr int ID_EDIT_INVERT_CHECK = 32801;
inline constexpr int ID_VIEW_TOOLBAR = 32802;
inline constexpr int ID_VIEW_GRID_LINES = 32803;
inline constexpr int ID_ACTIVE_CONVERT = 32804;
inline constexpr int ID_HELP_HOME_PAGE = 32806;
inline constexpr int ID_HELP_ABOUT = 32807;
inline constexpr int ID_LANGUAGE_ENGLISH = 32810;
inline constexpr int ID_LANGUAGE_CHINESE = 32811;
inline constexpr int ID_FILE_ADD_FOLDER = 32812;
// The View > Language submenu's own item: it runs nothing, but carries a text.
inline constexpr int ID_VIEW_LANGUAGE_MENU = 32813;
// Edit > Remove Selected: what Delete does in the list, so that the menu can show the key.
inline constexpr int ID_EDIT_REMOVE_SELECTED = 32814;

// Active > Files at Once.
inline constexpr int ID_FILES_AT_ONCE_1 = 32840;
inline constexpr int ID_FILES_AT_ONCE_2 = 32841;
inline constexpr int ID_FILES_AT_ONCE_4 = 32842;
inline constexpr int ID_FILES_AT_ONCE_PER_CORE = 32843;

// Active > Keep Folder Structure and Active > When the Output Exists.
inline constexpr int ID_KEEP_FOLDER_STRUCTURE = 32850;
inline constexpr int ID_IF_EXISTS_NUMBER = 32851;
inline constexpr int ID_IF_EXISTS_SKIP = 32852;
inline constexpr int ID_IF_EXISTS_OVERWRITE = 32853;
// Active > Embed Folder Art.
inline constexpr int ID_EMBED_FOLDER_ART = 32854;
// Active > Save Beside Each Source and Active > Move Originals to the Trash.
inline constexpr int ID_BESIDE_SOURCE = 32855;
inline constexpr int ID_TRASH_ORIGINALS = 32856;
// Active > Write ReplayGain Tags and Active > Normalize Loudness.
inline constexpr int ID_REPLAYGAIN = 32857;
inline constexpr int ID_NORMALIZE = 32858;

// Active > Presets...
inline constexpr int ID_ACTIVE_PRESETS = 32860;
// Active > Output Names...
inline constexpr int ID_ACTIVE_OUTPUT_NAMES = 32861;

// wxWidgets refuses window ids from 32767 up, where the command numbers lie, so each menu item's
// window id is its command number less this offset (32793 becomes 2793, clear of the control
// numbers above and of the toolkit's own ids from 4999 on).
inline constexpr int kMenuIdOffset = 30000;
constexpr int menuItemId(int command) {
  return command - kMenuIdOffset;
}

// The toolkit's own window ids start here; the window's ids stay below.
inline constexpr int kToolkitIdsFrom = 4999;

// Every window id the main window uses: the controls' and the menu items'.
inline constexpr std::array kMainWindowIds{
    IDC_FILE_LIST,
    IDC_CONVERT,
    IDC_FORMAT_LIST,
    IDC_ADD_FILES,
    IDC_REMOVE,
    IDC_CLEAR_LIST,
    IDC_OUTPUT_FOLDER,
    IDC_BROWSE,
    IDC_OPEN_FOLDER,
    IDC_CLOSE,
    IDC_ABOUT,
    IDC_AUDIO_SWITCH,
    IDC_VIDEO_SWITCH,
    IDC_HOME_PAGE,
    IDC_FOLDER_LABEL,
    IDC_FORMAT_LABEL,
    IDC_KIND_PICTURE,
    IDC_STATUS_OPEN_FOLDER,
    menuItemId(ID_FILE_ADD),
    menuItemId(ID_FILE_REMOVE),
    menuItemId(ID_FILE_EXIT),
    menuItemId(ID_EDIT_CLEAR_ALL),
    menuItemId(ID_EDIT_CHECK_ALL),
    menuItemId(ID_EDIT_UNCHECK_ALL),
    menuItemId(ID_EDIT_INVERT_CHECK),
    menuItemId(ID_VIEW_TOOLBAR),
    menuItemId(ID_VIEW_GRID_LINES),
    menuItemId(ID_ACTIVE_CONVERT),
    menuItemId(ID_HELP_HOME_PAGE),
    menuItemId(ID_HELP_ABOUT),
    menuItemId(ID_LANGUAGE_ENGLISH),
    menuItemId(ID_LANGUAGE_CHINESE),
    menuItemId(ID_FILE_ADD_FOLDER),
    menuItemId(ID_VIEW_LANGUAGE_MENU),
    menuItemId(ID_EDIT_REMOVE_SELECTED),
    menuItemId(ID_FILES_AT_ONCE_1),
    menuItemId(ID_FILES_AT_ONCE_2),
    menuItemId(ID_FILES_AT_ONCE_4),
    menuItemId(ID_FILES_AT_ONCE_PER_CORE),
    menuItemId(ID_KEEP_FOLDER_STRUCTURE),
    menuItemId(ID_IF_EXISTS_NUMBER),
    menuItemId(ID_IF_EXISTS_SKIP),
    menuItemId(ID_IF_EXISTS_OVERWRITE),
    menuItemId(ID_ACTIVE_PRESETS),
    menuItemId(ID_ACTIVE_OUTPUT_NAMES),
    menuItemId(ID_EMBED_FOLDER_ART),
    menuItemId(ID_BESIDE_SOURCE),
    menuItemId(ID_TRASH_ORIGINALS),
    menuItemId(ID_REPLAYGAIN),
    menuItemId(ID_NORMALIZE),
};

// Two controls or commands with one id would run each other's handlers.
constexpr bool allDifferentAndOurs(std::array<int, kMainWindowIds.size()> ids) {
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end() && ids.front() > 0 &&
         ids.back() < kToolkitIdsFrom;
}
static_assert(allDifferentAndOurs(kMainWindowIds), "each control and command has an id of its own");

// The progress monitor's timer: 500 ms while a batch runs.
inline constexpr int kProgressTimerId = 1;
inline constexpr int kProgressTimerPeriodMs = 500;

}  // namespace ui
