#include "ui/mainwindow/placement_tables.h"

#include "ui/mainwindow/main_window_ids.h"

namespace ui {

PixelRect mainWindowPlacement(int screenWidth, int screenHeight) {
  constexpr int kWidth = 502;
  constexpr int kHeight = 360;
  return {screenWidth / 2 - kWidth / 2, screenHeight / 2 - kHeight / 2, kWidth, kHeight};
}

std::vector<ControlPlacement> setUpPlacements() {
  return {
      {IDC_FILE_LIST, {0, 50, 491, 153}},     {IDC_OUTPUT_FOLDER, {150, 270, 264, 20}},
      {IDC_FORMAT_LIST, {150, 230, 319, 90}}, {IDC_FORMAT_LABEL, {80, 230, 69, 20}},
      {IDC_FOLDER_LABEL, {80, 270, 69, 20}},  {IDC_KIND_PICTURE, {2, 210, 75, 75}},
      {IDC_HOME_PAGE, {144, 0, 48, 48}},      {IDC_ADD_FILES, {0, 0, 48, 48}},
      {IDC_REMOVE, {48, 0, 48, 48}},          {IDC_CONVERT, {96, 0, 48, 48}},
      {IDC_ABOUT, {144, 0, 48, 48}},          {IDC_CLOSE, {192, 0, 48, 48}},
      {IDC_BROWSE, {420, 270, 22, 20}},       {IDC_OPEN_FOLDER, {447, 270, 22, 20}},
      {IDC_AUDIO_SWITCH, {80, 210, 139, 20}}, {IDC_VIDEO_SWITCH, {270, 210, 139, 20}},
  };
}

std::vector<ControlPlacement> relayoutPlacements(int cx, int cy, bool toolbarShown) {
  return {
      {IDC_KIND_PICTURE, {2, cy - 93, 75, 75}},
      {IDC_FOLDER_LABEL, {80, cy - 33, 69, 20}},
      {IDC_FORMAT_LABEL, {80, cy - 73, 69, 30}},
      {IDC_FORMAT_LIST, {150, cy - 73, cx - 173, 90}},
      {IDC_OUTPUT_FOLDER, {150, cy - 33, cx - 228, 20}},
      {IDC_AUDIO_SWITCH, {80, cy - 93, 139, 20}},
      {IDC_VIDEO_SWITCH, {270, cy - 93, 139, 20}},
      {IDC_BROWSE, {cx - 72, cy - 33, 22, 20}},
      {IDC_OPEN_FOLDER, {cx - 45, cy - 33, 22, 20}},
      {IDC_FILE_LIST,
       toolbarShown ? PixelRect{0, 50, cx, cy - 150} : PixelRect{0, 2, cx, cy - 102}},
  };
}

PixelRect fileListAfterToolbarToggle(int windowWidth, int windowHeight, bool toolbarShown) {
  return toolbarShown ? PixelRect{0, 50, windowWidth, windowHeight - 205}
                      : PixelRect{0, 2, windowWidth, windowHeight - 157};
}

}  // namespace ui
