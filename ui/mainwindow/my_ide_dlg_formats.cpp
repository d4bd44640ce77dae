// The format list: the kind switch, the refill, and the user's remembered choice per kind.

#include "core/preset_catalogue.h"
#include "resources/resource_ids.h"
#include "ui/mainwindow/format_list.h"
#include "ui/mainwindow/main_window_events.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

void CMyIDEDlg::switchPresetKind(core::PresetKind kind) {
  // The images follow every press, even of the kind already shown.
  const bool audio = kind == core::PresetKind::Audio;
  setPictureImage(audio ? IDB_AUDIO_PICTURE : IDB_VIDEO_PICTURE);
  setButtonImage(IDC_AUDIO_SWITCH, audio ? IDB_AUDIO_SWITCH_ON : IDB_AUDIO_SWITCH_OFF);
  setButtonImage(IDC_VIDEO_SWITCH, audio ? IDB_VIDEO_SWITCH_OFF : IDB_VIDEO_SWITCH_ON);
  if (state_.currentPresetKind == kind) return;
  state_.currentPresetKind = kind;

  auto* refill = new wxCommandEvent(WM_FILL_FORMAT_LIST);
  refill->SetInt(audio ? 0 : 1);
  wxQueueEvent(this, refill);
}

void CMyIDEDlg::fillFormatList(int kind) {
  const bool video = kind != 0;
  const std::vector<std::string> names =
      formatListNames(presetRows_, video ? core::PresetKind::Video : core::PresetKind::Audio,
                      core::presetCatalogue().size());
  formatList_->Clear();
  for (const std::string& name : names) formatList_->Append(fromUtf8(name));

  const std::string& remembered =
      video ? state_.rememberedVideoPreset : state_.rememberedAudioPreset;
  const int found = findRememberedItem(names, remembered);
  // Selecting here is not the user's choice: SetSelection sends no selection event.
  if (!names.empty()) formatList_->SetSelection(found >= 0 ? found : 0);
}

void CMyIDEDlg::rememberFormatSelection() {
  const int index = formatList_->GetSelection();
  if (index == wxNOT_FOUND) return;
  const std::string name = toUtf8(formatList_->GetString(index));
  if (state_.currentPresetKind == core::PresetKind::Audio) {
    state_.rememberedAudioPreset = name;
    // The window offers the audio presets only, so only their choice is kept for the next run.
    settings_->presetChosen(name);
  } else {
    state_.rememberedVideoPreset = name;
  }
}

}  // namespace ui
