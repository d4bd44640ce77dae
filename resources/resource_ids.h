#pragma once
// Numbers of the icons and bitmaps built into the program (the prefixes: docs/names.md).

// Icons; the buttons show them at 32 by 32 pixels.
inline constexpr int IDR_MAINFRAME = 128;  // the program's own icon (64 by 64)
inline constexpr int IDI_ADD_FILES = 206;
inline constexpr int IDI_CLOSE = 209;
inline constexpr int IDI_CONVERT = 211;
inline constexpr int IDI_ABOUT = 213;
inline constexpr int IDI_HOME_PAGE = 214;
inline constexpr int IDI_REMOVE = 215;
inline constexpr int IDI_STOP = 243;

// Bitmaps, each at its own size.
inline constexpr int IDB_AUDIO_PICTURE = 218;     // 75 by 75
inline constexpr int IDB_VIDEO_PICTURE = 219;     // 75 by 75
inline constexpr int IDB_AUDIO_SWITCH_ON = 224;   // 139 by 21
inline constexpr int IDB_AUDIO_SWITCH_OFF = 225;  // 139 by 21
inline constexpr int IDB_VIDEO_SWITCH_ON = 226;   // 139 by 21
inline constexpr int IDB_VIDEO_SWITCH_OFF = 227;  // 139 by 21
inline constexpr int IDB_BROWSE = 228;            // 22 by 12
inline constexpr int IDB_OPEN_FOLDER = 229;       // 23 by 19
