/*
 * Each method builds its dialog on the stack, blocks in ShowModal() while the dialog's own event
 * loop runs, and reads the answer before the dialog is destroyed. Texts are converted from UTF-8
 * on the way in, and chosen paths back to it on the way out. A dialog that ends with anything but
 * its confirming button gives the negative answer: false, an empty list or nullopt.
 */
#include "ui/mainwindow/wx_prompter.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
// After msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/richmsgdlg.h>

#include "ui/mainwindow/ui_text.h"
#include "ui/names/output_names_dlg.h"
#include "ui/presets/presets_dlg.h"

namespace ui {

// The toolkit's own message boxes, not the desktop's: the desktop's run a loop that the program
// cannot end, and a signal must end every open dialog before the window closes.
void WxPrompter::showMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) {
  // No icon flag at all for none: this dialog knows no wxICON_NONE.
  long style = wxOK | (icon == MessageIcon::Warning ? wxICON_WARNING : 0);
  // The weak reference gives null once the main window is gone, and the dialog then opens without
  // a parent.
  wxGenericMessageDialog dialog(parent_, fromUtf8(text), fromUtf8(caption), style);
  dialog.ShowModal();
}

bool WxPrompter::askYesNo(const std::string& text, const std::string& caption) {
  wxGenericMessageDialog dialog(parent_, fromUtf8(text), fromUtf8(caption),
                                wxYES_NO | wxICON_EXCLAMATION);
  return dialog.ShowModal() == wxID_YES;
}

CheckedAnswer WxPrompter::askYesNoWithCheckBox(const std::string& text, const std::string& caption,
                                               const std::string& checkBoxLabel) {
  wxRichMessageDialog dialog(parent_, fromUtf8(text), fromUtf8(caption),
                             wxYES_NO | wxICON_EXCLAMATION);
  dialog.ShowCheckBox(fromUtf8(checkBoxLabel));
  const bool yes = dialog.ShowModal() == wxID_YES;
  // The box is reported whatever the answer was, so a ticked box can come with a no; the caller
  // decides what that means.
  return {yes, dialog.IsCheckBoxChecked()};
}

std::vector<std::string> WxPrompter::chooseFiles() {
  // The pattern is a bare * because *.* would leave out names without a dot.
  wxFileDialog dialog(parent_, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                      "All Files (*.*)|*", wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
  std::vector<std::string> chosen;
  // Cancelling needs no separate result here: as nothing was chosen, the empty list says it.
  if (dialog.ShowModal() != wxID_OK) return chosen;
  wxArrayString paths;
  dialog.GetPaths(paths);
  for (const wxString& path : paths) chosen.push_back(toUtf8(path));
  return chosen;
}

std::optional<std::string> WxPrompter::chooseFolder(const std::string& title,
                                                    const std::string& startFolder) {
  wxDirDialog dialog(parent_, fromUtf8(title), fromUtf8(startFolder),
                     wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return toUtf8(dialog.GetPath());
}

std::optional<std::vector<core::UserPreset>> WxPrompter::editPresets(
    const appfiles::ApplicationFiles& files, const std::vector<core::UserPreset>& presets,
    const std::vector<std::string>& builtInNames) {
  CPresetsDlg dialog(parent_, files, {presets, builtInNames});
  // Cancel must stay distinct from an empty list, which is what OK gives when no user presets are
  // left.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.presets();
}

std::optional<appfiles::OutputNaming> WxPrompter::editOutputNaming(
    const appfiles::ApplicationFiles& files, const appfiles::OutputNaming& naming,
    const NamingExample& example) {
  COutputNamesDlg dialog(parent_, files, naming, example);
  // The naming is read from the dialog's controls, so it has to be fetched while the dialog object
  // still exists.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.naming();
}

}  // namespace ui
