// The user's presets: read from the presets file at start, made and changed in the presets
// dialog, offered after the built-in rows.

#include "appfiles/presets_file.h"
#include "core/preset_catalogue.h"
#include "core/stored_user_presets.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/main_window_events.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

void CMyIDEDlg::loadUserPresets() {
  const std::string path = appfiles::presetsFilePath();
  const appfiles::StoredPresetSections stored = appfiles::readPresetSections(path);
  core::UserPresetReading reading =
      core::userPresetsFromFile(path, stored.sections, stored.problem, core::presetCatalogue());
  std::string problems;
  for (const std::string& problem : reading.problems) {
    if (!problems.empty()) problems += "\n";
    problems += problem;
  }
  if (!problems.empty()) prompter_.showMessage(problems, kApplicationTitle, MessageIcon::Warning);
  userPresets_ = std::move(reading.presets);
  offerPresetRows();
}

// The format list is filled again, keeping the user's choice where it is still offered.
void CMyIDEDlg::offerPresetRows() {
  presetRows_ = core::catalogueWithUserPresets(core::presetCatalogue(), userPresets_);
  conversion_->useCatalogue(presetRows_);
  auto* refill = new wxCommandEvent(WM_FILL_FORMAT_LIST);
  refill->SetInt(state_.currentPresetKind == core::PresetKind::Audio ? 0 : 1);
  wxQueueEvent(this, refill);
}

void CMyIDEDlg::editPresets() {
  if (refuseWhileConverting()) return;
  std::optional<std::vector<core::UserPreset>> edited = prompter_.editPresets(
      files_, userPresets_, core::takenPresetNames(core::presetCatalogue(), {}));
  if (!edited) return;
  std::vector<platform::ProfileSection> sections;
  for (const core::UserPreset& preset : *edited) sections.push_back(core::sectionOf(preset));
  if (std::optional<std::string> problem =
          appfiles::storePresetSections(appfiles::presetsFilePath(), sections)) {
    prompter_.showMessage(*problem, kApplicationTitle, MessageIcon::Warning);
    return;
  }
  userPresets_ = std::move(*edited);
  offerPresetRows();
}

}  // namespace ui
