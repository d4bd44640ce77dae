/*
 * Edits a list of presets in memory, where selected_ is the index of the preset the fields show,
 * both in presets_ and in the list box, so the two must keep the same order. A field's handler
 * writes the choice to that preset at once. It then calls presetChanged() to refresh the derived
 * lines, or showPreset() when the choice also alters what other fields offer. While showPreset()
 * fills the fields, showing_ keeps their handlers from writing back. OK ends the dialog only while
 * problem() is empty, and the result is read through presets().
 */
#include "ui/presets/presets_dlg.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <wx/button.h>
#include <wx/sizer.h>

#include "appfiles/interface_texts.h"
#include "core/batch_progress.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

namespace texts = appfiles::texts;
using core::ChannelChoice;
using core::SettingKind;

const appfiles::TextKey& modeKey(SettingKind setting) {
  switch (setting) {
    case SettingKind::BitRate:
      return texts::kPresetsBitRate;
    case SettingKind::VbrLevel:
      return texts::kPresetsVbrLevel;
    case SettingKind::Quality:
      return texts::kPresetsQuality;
    case SettingKind::Compression:
      return texts::kPresetsCompression;
    case SettingKind::BitDepth:
      return texts::kPresetsBitDepth;
    // None leaves the switch for the fixed text, so a format without a setting still has a row in
    // the mode list.
    case SettingKind::None:
      break;
  }
  return texts::kPresetsFixed;
}

// Quality and compression are shown as bare numbers; the others carry their unit or prefix, so 192
// becomes "192 kbit/s" and level 7 becomes "V7".
std::string valueLabel(SettingKind setting, int value) {
  switch (setting) {
    case SettingKind::BitRate:
      return std::to_string(value) + " kbit/s";
    case SettingKind::VbrLevel:
      return "V" + std::to_string(value);
    case SettingKind::BitDepth:
      return std::to_string(value) + " bit";
    default:
      return std::to_string(value);
  }
}

// Must keep the order in which createControls() fills the channels list: showPreset() and
// onChannels() turn a choice into a list row and back by its index here, so Mono is row 2.
constexpr ChannelChoice kChannelChoices[] = {ChannelChoice::KeepSource, ChannelChoice::Stereo,
                                             ChannelChoice::Mono};

}  // namespace

// The presets are taken over from the by-value argument, while files is kept by reference and must
// outlive the dialog.
CPresetsDlg::CPresetsDlg(wxWindow* parent, const appfiles::ApplicationFiles& files,
                         PresetsEditing editing)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      files_(files),
      presets_(std::move(editing.presets)),
      builtInNames_(std::move(editing.builtInNames)) {
  SetTitle(fromUtf8(text(texts::kPresetsCaption)));
  // Comes before the lines below because they use the control pointers it sets.
  createControls();
  for (const core::UserPreset& preset : presets_) list_->Append(fromUtf8(preset.name));
  selected_ = presets_.empty() ? -1 : 0;
  // Selecting from code sends no list event, hence the direct call to showPreset().
  if (selected_ >= 0) list_->SetSelection(selected_);
  showPreset();
  CentreOnParent();
}

std::string CPresetsDlg::text(const appfiles::TextKey& key) const {
  return appfiles::readInterfaceText(files_, key);
}

void CPresetsDlg::createControls() {
  auto label = [this](const appfiles::TextKey& key) {
    return new wxStaticText(this, wxID_ANY, fromUtf8(text(key)));
  };
  list_ = new wxListBox(this, IDC_PRESET_LIST);
  auto* newButton = new wxButton(this, IDC_PRESET_NEW, fromUtf8(text(texts::kPresetsNew)));
  auto* deleteButton = new wxButton(this, IDC_PRESET_DELETE, fromUtf8(text(texts::kPresetsDelete)));
  name_ = new wxTextCtrl(this, IDC_PRESET_NAME);
  format_ = new wxChoice(this, IDC_PRESET_FORMAT);
  // Row i is kUserFormats[i]; showPreset() and onFormat() rely on this.
  for (core::UserFormat format : core::kUserFormats)
    format_->Append(fromUtf8(core::formatLabel(format)));
  mode_ = new wxChoice(this, IDC_PRESET_MODE);
  value_ = new wxChoice(this, IDC_PRESET_VALUE);
  rate_ = new wxChoice(this, IDC_PRESET_RATE);
  // Row 0 means no fixed rate, which moves every rate one row down: kUserSampleRates[i] is row i +
  // 1.
  rate_->Append(fromUtf8(text(texts::kPresetsKeepSource)));
  for (int rate : core::kUserSampleRates) rate_->Append(std::to_string(rate) + " Hz");
  channels_ = new wxChoice(this, IDC_PRESET_CHANNELS);
  for (const appfiles::TextKey* key :
       {&texts::kPresetsKeepSource, &texts::kPresetsStereo, &texts::kPresetsMono})
    channels_->Append(fromUtf8(text(*key)));
  options_ = new wxStaticText(this, IDC_PRESET_OPTIONS, wxEmptyString);
  size_ = new wxStaticText(this, IDC_PRESET_SIZE, wxEmptyString);
  problem_ = new wxStaticText(this, IDC_PRESET_PROBLEM, wxEmptyString);
  problem_->SetForegroundColour(*wxRED);

  auto* listColumn = new wxBoxSizer(wxVERTICAL);
  listColumn->Add(list_, 1, wxEXPAND);
  auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
  listButtons->Add(newButton, 0, wxRIGHT, FromDIP(4));
  listButtons->Add(deleteButton);
  listColumn->Add(listButtons, 0, wxTOP, FromDIP(4));

  auto* fields = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
  fields->AddGrowableCol(1);
  const std::pair<const appfiles::TextKey*, wxWindow*> rows[] = {
      {&texts::kPresetsName, name_},       {&texts::kPresetsFormat, format_},
      {&texts::kPresetsMode, mode_},       {&texts::kPresetsValue, value_},
      {&texts::kPresetsSampleRate, rate_}, {&texts::kPresetsChannels, channels_},
  };
  for (const auto& [key, control] : rows) {
    fields->Add(label(*key), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(control, 0, wxEXPAND);
  }
  fields->Add(label(texts::kPresetsOptions), 0);
  fields->Add(options_, 0, wxEXPAND);
  // Fills the label column so that the size stands under the options line.
  fields->AddSpacer(0);
  fields->Add(size_, 0, wxEXPAND);

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(listColumn, 0, wxEXPAND | wxRIGHT, FromDIP(12));
  body->Add(fields, 1, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, fromUtf8(text(texts::kPresetsOk)));
  auto* cancel = new wxButton(this, wxID_CANCEL, fromUtf8(text(texts::kPresetsCancel)));
  buttons->AddStretchSpacer();
  buttons->Add(ok, 0, wxRIGHT, FromDIP(6));
  buttons->Add(cancel);
  ok->SetDefault();

  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(body, 1, wxEXPAND | wxALL, FromDIP(12));
  whole->Add(problem_, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
  whole->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
  SetSizer(whole);
  // Room for the longest options line without the dialog growing as choices change.
  options_->SetMinSize(wxSize(GetTextExtent(wxString('m', 44)).x, -1));
  whole->SetSizeHints(this);

  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { onSelect(); });
  newButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onNew(); });
  deleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onDelete(); });
  name_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { onName(); });
  format_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { onFormat(); });
  mode_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { onMode(); });
  value_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { onValue(); });
  rate_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { onRate(); });
  channels_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { onChannels(); });
  // OK with a bad value would store a preset nobody can use: the problem line says why not.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    // Skipping passes the click on to the dialog's own OK handling, which closes it; without that
    // the click ends here.
    if (problem().empty()) event.Skip();
  });
  // Cancel is also the toolkit's Escape.
  SetEscapeId(wxID_CANCEL);
}

// Null when nothing is selected. The pointer goes stale once presets_ gains or loses an entry, so
// handlers ask for it anew each time.
core::UserPreset* CPresetsDlg::current() {
  if (selected_ < 0 || selected_ >= static_cast<int>(presets_.size())) return nullptr;
  return &presets_[selected_];
}

// Checks every preset, not just the one shown, because OK accepts them all. The selected one goes
// first so that the message is about the visible fields when it can be: with three presets and
// index 1 selected, the order is 1, 0, 2.
std::string CPresetsDlg::problem() const {
  std::vector<int> order;
  if (selected_ >= 0) order.push_back(selected_);
  for (int index = 0; index < static_cast<int>(presets_.size()); ++index) {
    if (index != selected_) order.push_back(index);
  }
  for (int index : order) {
    // A preset's own name is left out, or each would clash with itself.
    std::vector<std::string> taken = builtInNames_;
    for (int other = 0; other < static_cast<int>(presets_.size()); ++other) {
      if (other != index) taken.push_back(presets_[other].name);
    }
    if (auto problem = core::userPresetProblem(presets_[index], taken)) return *problem;
  }
  return {};
}

// Fills every field from the selected preset; with none, the fields are empty and disabled.
void CPresetsDlg::showPreset() {
  showing_ = true;
  const core::UserPreset* preset = current();
  for (wxWindow* field : std::initializer_list<wxWindow*>{name_, format_, mode_, value_, rate_,
                                                          channels_, FindWindow(IDC_PRESET_DELETE)})
    field->Enable(preset != nullptr);
  if (preset) {
    // ChangeValue() sets the text without the event that would call onName().
    name_->ChangeValue(fromUtf8(preset->name));
    const auto format =
        std::find(std::begin(core::kUserFormats), std::end(core::kUserFormats), preset->format);
    format_->SetSelection(static_cast<int>(format - std::begin(core::kUserFormats)));
    fillModes();
    // Runs after the loop that enables the fields, because it disables the value list again when
    // the format and setting offer no values.
    fillValues();
    const auto rate = std::find(std::begin(core::kUserSampleRates),
                                std::end(core::kUserSampleRates), preset->sampleRate.value_or(0));
    // The + 1 steps over the keep-source row, so the second listed rate selects row 2. A preset
    // without a rate takes row 0, and the result of the search is then not used.
    rate_->SetSelection(
        preset->sampleRate ? static_cast<int>(rate - std::begin(core::kUserSampleRates)) + 1 : 0);
    const auto channels =
        std::find(std::begin(kChannelChoices), std::end(kChannelChoices), preset->channels);
    channels_->SetSelection(static_cast<int>(channels - std::begin(kChannelChoices)));
  } else {
    name_->ChangeValue(wxEmptyString);
    mode_->Clear();
    value_->Clear();
  }
  showing_ = false;
  presetChanged();
}

// Rows follow settingsOf() for the preset's format, and onMode() looks its choice up in that same
// list.
void CPresetsDlg::fillModes() {
  const core::UserPreset* preset = current();
  mode_->Clear();
  if (!preset) return;
  const std::vector<SettingKind> settings = core::settingsOf(preset->format);
  for (SettingKind setting : settings) mode_->Append(fromUtf8(text(modeKey(setting))));
  const auto at = std::find(settings.begin(), settings.end(), preset->setting);
  mode_->SetSelection(at == settings.end() ? 0 : static_cast<int>(at - settings.begin()));
}

void CPresetsDlg::fillValues() {
  const core::UserPreset* preset = current();
  value_->Clear();
  if (!preset) return;
  const std::vector<int> offered = core::offeredValues(preset->format, preset->setting);
  for (int value : offered) value_->Append(valueLabel(preset->setting, value));
  value_->Enable(!offered.empty());
  const auto at = std::find(offered.begin(), offered.end(), preset->value);
  // A value that is not among those offered leaves the list with no row selected.
  if (at != offered.end()) value_->SetSelection(static_cast<int>(at - offered.begin()));
}

// The options line, the size and the problem follow every change.
void CPresetsDlg::presetChanged() {
  const core::UserPreset* preset = current();
  options_->SetLabel(preset ? fromUtf8(core::userPresetOptions(*preset)) : wxString());
  if (preset) {
    char megabytes[32];
    // Counts a megabyte as 1024 * 1024 bytes. At 192 kbit/s a minute takes 192000 / 8 * 60 =
    // 1,440,000 bytes, which is 1.37 and shows as 1.4.
    std::snprintf(megabytes, sizeof megabytes, "%.1f",
                  static_cast<double>(core::expectedBytesPerMinute(*preset)) / (1024.0 * 1024.0));
    size_->SetLabel(fromUtf8(
        core::withValues(text(texts::kPresetsSizePerMinute), std::vector<std::string>{megabytes})));
  } else {
    size_->SetLabel(wxEmptyString);
  }
  problem_->SetLabel(fromUtf8(problem()));
  // Rewrites the list row only when the name differs, so changing a rate or value does not touch
  // the list.
  if (preset && selected_ >= 0 && list_->GetString(selected_) != fromUtf8(preset->name))
    list_->SetString(selected_, fromUtf8(preset->name));
  // The new texts may need other sizes, so the sizers place everything again.
  Layout();
}

void CPresetsDlg::onSelect() {
  // With no row selected this is wxNOT_FOUND, -1, which is also how selected_ marks no preset.
  selected_ = list_->GetSelection();
  showPreset();
}

void CPresetsDlg::onNew() {
  core::UserPreset fresh;
  // A name no preset has yet: "New preset", then "New preset 2" and on.
  const std::string base = text(texts::kPresetsNewName);
  fresh.name = base;
  // With "New preset" and "New preset 2" taken, the loop tries 2, finds it used and stops at 3.
  // Only exact matches count here.
  for (int number = 2; std::any_of(presets_.begin(), presets_.end(),
                                   [&](const core::UserPreset& p) { return p.name == fresh.name; });
       ++number)
    fresh.name = base + " " + std::to_string(number);
  // front() needs settingsOf() to return at least one entry for the format; onFormat() needs the
  // same.
  fresh.setting = core::settingsOf(fresh.format).front();
  fresh.value = core::defaultValue(fresh.format, fresh.setting);
  // Added at the end of both presets_ and the list box, which keeps their indexes equal.
  presets_.push_back(fresh);
  list_->Append(fromUtf8(fresh.name));
  selected_ = static_cast<int>(presets_.size()) - 1;
  list_->SetSelection(selected_);
  showPreset();
  name_->SetFocus();
  // With the whole name selected, the user's first keystroke replaces it.
  name_->SelectAll();
}

void CPresetsDlg::onDelete() {
  if (!current()) return;
  presets_.erase(presets_.begin() + selected_);
  list_->Delete(static_cast<unsigned int>(selected_));
  // The index stays, so the next preset moves into its place, unless the last one was deleted.
  // Deleting index 2 of three gives min(2, 1) = 1, and deleting the only preset gives min(0, -1) =
  // -1, no selection.
  selected_ = std::min(selected_, static_cast<int>(presets_.size()) - 1);
  if (selected_ >= 0) list_->SetSelection(selected_);
  showPreset();
}

void CPresetsDlg::onName() {
  core::UserPreset* preset = current();
  if (showing_ || !preset) return;
  preset->name = toUtf8(name_->GetValue());
  // Not showPreset(), which would set the name field's text again while the user is typing in it.
  presetChanged();
}

// A new format starts with its first setting at its usual value.
void CPresetsDlg::onFormat() {
  core::UserPreset* preset = current();
  const int index = format_->GetSelection();
  if (showing_ || !preset || index < 0) return;
  preset->format = core::kUserFormats[index];
  // The order matters: the setting is looked up for the new format, and the usual value for both.
  preset->setting = core::settingsOf(preset->format).front();
  preset->value = core::defaultValue(preset->format, preset->setting);
  // The mode and value lists depend on the format, so all the fields are filled again.
  showPreset();
}

void CPresetsDlg::onMode() {
  core::UserPreset* preset = current();
  const int index = mode_->GetSelection();
  if (showing_ || !preset || index < 0) return;
  // The index fits because showPreset() refills the modes whenever the format changes.
  preset->setting = core::settingsOf(preset->format)[index];
  preset->value = core::defaultValue(preset->format, preset->setting);
  // Each setting has its own values, so the value list must be rebuilt.
  showPreset();
}

void CPresetsDlg::onValue() {
  core::UserPreset* preset = current();
  const int index = value_->GetSelection();
  if (showing_ || !preset || index < 0) return;
  // The row was filled from the same format and setting, so the same call gives the value behind
  // the label.
  preset->value = core::offeredValues(preset->format, preset->setting)[index];
  presetChanged();
}

void CPresetsDlg::onRate() {
  core::UserPreset* preset = current();
  const int index = rate_->GetSelection();
  if (showing_ || !preset || index < 0) return;
  // Undoes the shift made by the keep-source row: row 0 clears the rate, and row 3 is
  // kUserSampleRates[2].
  preset->sampleRate =
      index == 0 ? std::nullopt : std::optional<int>(core::kUserSampleRates[index - 1]);
  presetChanged();
}

void CPresetsDlg::onChannels() {
  core::UserPreset* preset = current();
  const int index = channels_->GetSelection();
  if (showing_ || !preset || index < 0) return;
  preset->channels = kChannelChoices[index];
  presetChanged();
}

}  // namespace ui
