/*
 * Holds sixteen pictures as SVG text built into the program and hands them out by number through
 * resourceImage, the only way in, since the constants are private to this file. The texts live as
 * long as the program, so the view in a ResourceImage stays good and nothing is copied or freed. A
 * picture's size is written three times, in the width and height of its svg element, in its
 * viewBox and in the switch at the end, and all three have to change together.
 */
#include "resources/resource_images.h"

#include "resources/resource_ids.h"

namespace {

// The program: a double note on a blue tile, with an arrow for "converted".
constexpr std::string_view kProgramIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#3c8fe6"/>
      <stop offset="1" stop-color="#1b4f9e"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="60" height="60" rx="12" fill="url(#tile)"/>
  <rect x="24" y="12" width="4" height="30" fill="#ffffff"/>
  <rect x="44" y="8" width="4" height="30" fill="#ffffff"/>
  <polygon points="24,12 48,8 48,15 24,19" fill="#ffffff"/>
  <ellipse cx="20" cy="42" rx="7.5" ry="5.5" transform="rotate(-20 20 42)" fill="#ffffff"/>
  <ellipse cx="40" cy="38" rx="7.5" ry="5.5" transform="rotate(-20 40 38)" fill="#ffffff"/>
  <path d="M10 54 H44 V49 L55 55.5 L44 62 V57 H10 Z" fill="#ffb02e"/>
</svg>)svg";

// Add files: a page with a green plus.
constexpr std::string_view kAddFilesIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <path d="M5 2 H18 L25 9 V28 H5 Z" fill="#ffffff" stroke="#6b7684" stroke-width="1.5"/>
  <path d="M18 2 V9 H25" fill="#dfe4ea" stroke="#6b7684" stroke-width="1.5"/>
  <circle cx="23" cy="23" r="8" fill="#2e9e45"/>
  <rect x="18" y="21.5" width="10" height="3" fill="#ffffff"/>
  <rect x="21.5" y="18" width="3" height="10" fill="#ffffff"/>
</svg>)svg";

// Remove the checked files: a page with a red minus.
constexpr std::string_view kRemoveIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <path d="M5 2 H18 L25 9 V28 H5 Z" fill="#ffffff" stroke="#6b7684" stroke-width="1.5"/>
  <path d="M18 2 V9 H25" fill="#dfe4ea" stroke="#6b7684" stroke-width="1.5"/>
  <circle cx="23" cy="23" r="8" fill="#d93a32"/>
  <rect x="18" y="21.5" width="10" height="3" fill="#ffffff"/>
</svg>)svg";

// Start converting: a play sign.
constexpr std::string_view kConvertIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="16" cy="16" r="14" fill="#2e9e45" stroke="#1f7431" stroke-width="1.5"/>
  <polygon points="12,8.5 24,16 12,23.5" fill="#ffffff"/>
</svg>)svg";

// Stop converting: a stop sign.
constexpr std::string_view kStopIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="16" cy="16" r="14" fill="#d93a32" stroke="#a4261f" stroke-width="1.5"/>
  <rect x="10.5" y="10.5" width="11" height="11" rx="1.5" fill="#ffffff"/>
</svg>)svg";

// About: the information sign.
constexpr std::string_view kAboutIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="16" cy="16" r="14" fill="#2f7fd8" stroke="#1d5aa3" stroke-width="1.5"/>
  <circle cx="16" cy="9.5" r="2.3" fill="#ffffff"/>
  <rect x="14" y="13.5" width="4" height="11" rx="1" fill="#ffffff"/>
</svg>)svg";

// Close the window: a cross.
constexpr std::string_view kCloseIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="16" cy="16" r="14" fill="#5f6b78" stroke="#434c56" stroke-width="1.5"/>
  <path d="M10.5 10.5 L21.5 21.5 M21.5 10.5 L10.5 21.5" stroke="#ffffff" stroke-width="3.2"
        stroke-linecap="round" fill="none"/>
</svg>)svg";

// Visit the home page: a globe.
constexpr std::string_view kHomePageIcon = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <circle cx="16" cy="16" r="13.5" fill="#3c9be0" stroke="#1d5aa3" stroke-width="1.5"/>
  <ellipse cx="16" cy="16" rx="6" ry="13.5" fill="none" stroke="#ffffff" stroke-width="1.5"/>
  <path d="M16 2.5 V29.5 M2.5 16 H29.5 M5 9 H27 M5 23 H27" stroke="#ffffff" stroke-width="1.5"
        fill="none"/>
</svg>)svg";

// The picture beside the format list while audio formats are shown: a double note.
constexpr std::string_view kAudioPicture = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="75" height="75" viewBox="0 0 75 75">
  <defs>
    <linearGradient id="back" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#eaf3fc"/>
      <stop offset="1" stop-color="#c7dcf2"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="71" height="71" rx="10" fill="url(#back)" stroke="#8fb1d6"
        stroke-width="1.5"/>
  <rect x="30" y="17" width="4" height="34" fill="#1b4f9e"/>
  <rect x="56" y="11" width="4" height="34" fill="#1b4f9e"/>
  <polygon points="30,17 60,11 60,19 30,25" fill="#1b4f9e"/>
  <ellipse cx="25" cy="51" rx="8.5" ry="6" transform="rotate(-20 25 51)" fill="#1b4f9e"/>
  <ellipse cx="51" cy="45" rx="8.5" ry="6" transform="rotate(-20 51 45)" fill="#1b4f9e"/>
</svg>)svg";

// The picture while video formats are shown: a strip of film with a play sign.
constexpr std::string_view kVideoPicture = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="75" height="75" viewBox="0 0 75 75">
  <defs>
    <linearGradient id="back" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#eaf3fc"/>
      <stop offset="1" stop-color="#c7dcf2"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="71" height="71" rx="10" fill="url(#back)" stroke="#8fb1d6"
        stroke-width="1.5"/>
  <rect x="9" y="17" width="57" height="41" rx="3" fill="#2d3540"/>
  <path d="M13 20 h5 v4 h-5 Z M23 20 h5 v4 h-5 Z M33 20 h5 v4 h-5 Z M43 20 h5 v4 h-5 Z
           M53 20 h5 v4 h-5 Z M13 51 h5 v4 h-5 Z M23 51 h5 v4 h-5 Z M33 51 h5 v4 h-5 Z
           M43 51 h5 v4 h-5 Z M53 51 h5 v4 h-5 Z" fill="#ffffff"/>
  <rect x="13" y="27" width="49" height="21" fill="#5aa5e8"/>
  <polygon points="33,30 45,37.5 33,45" fill="#ffffff"/>
</svg>)svg";

// The kind switches: a tab with a note or a film sign, blue when chosen and grey when not.
constexpr std::string_view kAudioSwitchOn = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="139" height="21" viewBox="0 0 139 21">
  <rect x="0.5" y="0.5" width="138" height="20" rx="4" fill="#2f7fd8" stroke="#1d5aa3"/>
  <rect x="64" y="4" width="2" height="10" fill="#ffffff"/>
  <rect x="72" y="3" width="2" height="10" fill="#ffffff"/>
  <polygon points="64,4 74,3 74,6 64,7" fill="#ffffff"/>
  <ellipse cx="62.5" cy="14.5" rx="3" ry="2.2" fill="#ffffff"/>
  <ellipse cx="70.5" cy="13.5" rx="3" ry="2.2" fill="#ffffff"/>
</svg>)svg";

// Has the same shapes at the same places as kAudioSwitchOn and differs in colour only, so the note
// does not jump when one replaces the other; move a shape in both. The tab starts at 0.5 and is
// 138 wide, and its border, one unit thick by default, reaches half a unit further out: from 0 to
// 139, the full width, with nothing cut off. The height works the same way: 0.5 to 20.5, with the
// border 0 to 21.
constexpr std::string_view kAudioSwitchOff = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="139" height="21" viewBox="0 0 139 21">
  <rect x="0.5" y="0.5" width="138" height="20" rx="4" fill="#e4e7eb" stroke="#a9b1bb"/>
  <rect x="64" y="4" width="2" height="10" fill="#7a8490"/>
  <rect x="72" y="3" width="2" height="10" fill="#7a8490"/>
  <polygon points="64,4 74,3 74,6 64,7" fill="#7a8490"/>
  <ellipse cx="62.5" cy="14.5" rx="3" ry="2.2" fill="#7a8490"/>
  <ellipse cx="70.5" cy="13.5" rx="3" ry="2.2" fill="#7a8490"/>
</svg>)svg";

// The tab repeats that of kAudioSwitchOn, so the two kinds match when chosen. The film sign is
// centred on it: it runs from 59 to 80, whose middle, 69.5, is half of 139, and from 4 to 17,
// whose middle, 10.5, is half of 21. The play sign is painted last in the tab's own blue, so that
// it looks like a hole in the white; a new tab colour has to be given to it as well.
constexpr std::string_view kVideoSwitchOn = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="139" height="21" viewBox="0 0 139 21">
  <rect x="0.5" y="0.5" width="138" height="20" rx="4" fill="#2f7fd8" stroke="#1d5aa3"/>
  <rect x="59" y="4" width="21" height="13" rx="1.5" fill="#ffffff"/>
  <polygon points="67,7 73,10.5 67,14" fill="#2f7fd8"/>
</svg>)svg";

// Same geometry as kVideoSwitchOn in the greys of kAudioSwitchOff. Here too the play sign repeats
// the tab's fill, #e4e7eb, to look cut out.
constexpr std::string_view kVideoSwitchOff = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="139" height="21" viewBox="0 0 139 21">
  <rect x="0.5" y="0.5" width="138" height="20" rx="4" fill="#e4e7eb" stroke="#a9b1bb"/>
  <rect x="59" y="4" width="21" height="13" rx="1.5" fill="#7a8490"/>
  <polygon points="67,7 73,10.5 67,14" fill="#e4e7eb"/>
</svg>)svg";

// Choose the output folder: a closed folder and an ellipsis.
constexpr std::string_view kBrowseBitmap = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="22" height="12" viewBox="0 0 22 12">
  <path d="M1.5 1.5 H6 L7.5 3 H13.5 V11 H1.5 Z" fill="#f2c14e" stroke="#b08418"/>
  <circle cx="15.8" cy="9.5" r="1" fill="#434c56"/>
  <circle cx="18.2" cy="9.5" r="1" fill="#434c56"/>
  <circle cx="20.6" cy="9.5" r="1" fill="#434c56"/>
</svg>)svg";

// Open the output folder: an open folder with an arrow out of it.
constexpr std::string_view kOpenFolderBitmap = R"svg(
<svg xmlns="http://www.w3.org/2000/svg" width="23" height="19" viewBox="0 0 23 19">
  <path d="M1.5 4.5 H7.5 L9 6 H17 V17 H1.5 Z" fill="#d9a93a" stroke="#b08418"/>
  <path d="M1.5 17 L4.5 9.5 H21 L17 17 Z" fill="#f2c14e" stroke="#b08418"/>
  <path d="M13 1 H21 V9 Z" fill="#2e9e45"/>
  <path d="M19 3 L14 8" stroke="#2e9e45" stroke-width="2.2" stroke-linecap="round"/>
</svg>)svg";

}  // namespace

// Keeps no state, so it may be called at any time and in any order; the result is a view and two
// numbers. A new picture needs a number in resource_ids.h, its text above and a case here, and a
// row in the bitmap test to be checked. Two equal numbers would not compile, as case labels must
// differ. Width comes before height, and the compiler cannot notice a swap, since both are int.
std::optional<ResourceImage> resourceImage(int number) {
  switch (number) {
    case IDR_MAINFRAME:
      // The 64 by 64 counts only when the picture is asked for at its own size; resourceIconBundle
      // passes its own sizes, from 16 to 128, and ignores it.
      return ResourceImage{kProgramIcon, 64, 64};
    // The cases follow the order of resource_ids.h, not that of the texts above, so pair them by
    // name and not by position.
    case IDI_ADD_FILES:
      return ResourceImage{kAddFilesIcon, 32, 32};
    case IDI_CLOSE:
      return ResourceImage{kCloseIcon, 32, 32};
    case IDI_CONVERT:
      return ResourceImage{kConvertIcon, 32, 32};
    case IDI_ABOUT:
      return ResourceImage{kAboutIcon, 32, 32};
    case IDI_HOME_PAGE:
      return ResourceImage{kHomePageIcon, 32, 32};
    case IDI_REMOVE:
      return ResourceImage{kRemoveIcon, 32, 32};
    // This icon's number, 243, lies above those of the bitmaps, 218 to 229, so the range of a
    // number does not tell an icon from a bitmap.
    case IDI_STOP:
      return ResourceImage{kStopIcon, 32, 32};
    // Both pictures have one size, so either can take the other's place in the same space.
    case IDB_AUDIO_PICTURE:
      return ResourceImage{kAudioPicture, 75, 75};
    case IDB_VIDEO_PICTURE:
      return ResourceImage{kVideoPicture, 75, 75};
    // The four switches must keep one common size, 139 by 21, for their on and off forms to be
    // exchanged without a shift.
    case IDB_AUDIO_SWITCH_ON:
      return ResourceImage{kAudioSwitchOn, 139, 21};
    case IDB_AUDIO_SWITCH_OFF:
      return ResourceImage{kAudioSwitchOff, 139, 21};
    case IDB_VIDEO_SWITCH_ON:
      return ResourceImage{kVideoSwitchOn, 139, 21};
    case IDB_VIDEO_SWITCH_OFF:
      return ResourceImage{kVideoSwitchOff, 139, 21};
    // This one and the next are neither square nor equal in size, so their numbers cannot be
    // copied from a neighbour.
    case IDB_BROWSE:
      return ResourceImage{kBrowseBitmap, 22, 12};
    case IDB_OPEN_FOLDER:
      return ResourceImage{kOpenFolderBitmap, 23, 19};
    // Unused numbers between the known ones, such as 207, end here as well as 9999. resourceBitmap
    // turns this into an invalid bundle and resourceIconBundle into an empty one, so a wrong
    // number shows as a missing picture and not as a crash in the lookup.
    default:
      return std::nullopt;
  }
}
