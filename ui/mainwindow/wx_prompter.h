#pragma once
// The prompter of the running program: the toolkit's own message boxes and file dialogs, each a
// modal dialog that the program can end (see OpenModalDialogs).

#include <wx/window.h>
// After the window header: weakref.h does not include what it needs itself.
#include <wx/weakref.h>

#include "ui/mainwindow/prompter.h"

namespace ui {

class WxPrompter : public Prompter {
 public:
  // Dialogs are owned by `parent` (the main window) while it exists; otherwise they have none.
  void setParent(wxWindow* parent) { parent_ = parent; }

  void showMessage(const std::string& text, const std::string& caption, MessageIcon icon) override;
  bool askYesNo(const std::string& text, const std::string& caption) override;
  CheckedAnswer askYesNoWithCheckBox(const std::string& text, const std::string& caption,
                                     const std::string& checkBoxLabel) override;
  std::vector<std::string> chooseFiles() override;
  std::optional<std::string> chooseFolder(const std::string& title,
                                          const std::string& startFolder) override;
  std::optional<std::vector<core::UserPreset>> editPresets(
      const appfiles::ApplicationFiles& files, const std::vector<core::UserPreset>& presets,
      const std::vector<std::string>& builtInNames) override;
  std::optional<appfiles::OutputNaming> editOutputNaming(const appfiles::ApplicationFiles& files,
                                                         const appfiles::OutputNaming& naming,
                                                         const NamingExample& example) override;

 private:
  wxWeakRef<wxWindow> parent_;
};

}  // namespace ui
