#pragma once
// Active > Presets...: the user's own presets, made and changed in a dialog that shows, as each
// choice changes, the encoder options it will use, the size a minute of sound takes and what is
// wrong with a value. The built-in rows are not listed and cannot be changed.

#include <string>
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "appfiles/application_files.h"
#include "appfiles/interface_texts.h"
#include "core/user_preset.h"

namespace ui {

inline constexpr int IDC_PRESET_LIST = 1201;
inline constexpr int IDC_PRESET_NEW = 1202;
inline constexpr int IDC_PRESET_DELETE = 1203;
inline constexpr int IDC_PRESET_NAME = 1204;
inline constexpr int IDC_PRESET_FORMAT = 1205;
inline constexpr int IDC_PRESET_MODE = 1206;
inline constexpr int IDC_PRESET_VALUE = 1207;
inline constexpr int IDC_PRESET_RATE = 1208;
inline constexpr int IDC_PRESET_CHANNELS = 1209;
inline constexpr int IDC_PRESET_OPTIONS = 1210;
inline constexpr int IDC_PRESET_SIZE = 1211;
inline constexpr int IDC_PRESET_PROBLEM = 1212;

// What the dialog edits: the user's presets, and the names they may not take.
struct PresetsEditing {
  std::vector<core::UserPreset> presets;
  std::vector<std::string> builtInNames;  // the built-in rows' full and short names
};

class CPresetsDlg : public wxDialog {
 public:
  CPresetsDlg(wxWindow* parent, const appfiles::ApplicationFiles& files, PresetsEditing editing);

  // The presets as the dialog holds them now.
  const std::vector<core::UserPreset>& presets() const { return presets_; }
  // The first problem of any preset, the selected one's first; empty when every preset is usable
  // (only then does OK end the dialog).
  std::string problem() const;

 private:
  void createControls();
  void showPreset();
  void presetChanged();
  void fillModes();
  void fillValues();
  void onSelect();
  void onNew();
  void onDelete();
  void onFormat();
  void onMode();
  void onValue();
  void onRate();
  void onChannels();
  void onName();
  core::UserPreset* current();
  std::string text(const appfiles::TextKey& key) const;

  const appfiles::ApplicationFiles& files_;
  std::vector<core::UserPreset> presets_;
  std::vector<std::string> builtInNames_;
  int selected_ = -1;
  bool showing_ = false;  // fields being filled from the preset, not changed by the user

  wxListBox* list_ = nullptr;
  wxTextCtrl* name_ = nullptr;
  wxChoice* format_ = nullptr;
  wxChoice* mode_ = nullptr;
  wxChoice* value_ = nullptr;
  wxChoice* rate_ = nullptr;
  wxChoice* channels_ = nullptr;
  wxStaticText* options_ = nullptr;
  wxStaticText* size_ = nullptr;
  wxStaticText* problem_ = nullptr;
};

}  // namespace ui
