#pragma once

namespace ui {
// The numbers of the main window's controls and menu commands.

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

// wxWidgets refuses window ids from 32767 up, where the command numbers lie, so each menu item's
// window id is its command number less this offset (32793 becomes 2793, clear of the control
// numbers above and of the toolkit's own ids from 4999 on).
inline constexpr int kMenuIdOffset = 30000;
constexpr int menuItemId(int command) {
  return command - kMenuIdOffset;
}

// The progress monitor's timer: 500 ms while a batch runs.
inline constexpr int kProgressTimerId = 1;
inline constexpr int kProgressTimerPeriodMs = 500;

}  // namespace ui
