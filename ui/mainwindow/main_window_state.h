#pragma once
// The values that the main window's commands share for the whole run.

#include <optional>
#include <string>

#include "appfiles/application_files.h"
#include "core/preset_catalogue.h"

namespace ui {

struct MainWindowState {
  bool toolbarShown = true;    // View > Toolbar: the row of buttons above the file list
  bool gridLinesShown = true;  // View > List Grid Line
  core::PresetKind currentPresetKind = core::PresetKind::Audio;  // the kind the format list shows
  std::string rememberedAudioPreset;  // the user's last choice while the kind was audio
  std::string rememberedVideoPreset;  // the same for video
  bool windowReady = false;           // set-up finished
  // The language whose menu item carries the check mark; none until a language has applied.
  std::optional<appfiles::Language> checkedLanguage;
};

}  // namespace ui
