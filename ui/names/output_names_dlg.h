#pragma once
// Active > Output Names...: the pattern outputs are named by, with a live example made from the
// selected row's tags, whether characters other systems refuse are replaced, and the extension's
// case. OK is refused while the pattern cannot name a file; the line under it says why.

#include <string>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "appfiles/application_files.h"
#include "appfiles/interface_texts.h"
#include "appfiles/output_names.h"
#include "core/output_name_pattern.h"
#include "ui/mainwindow/prompter.h"

namespace ui {

inline constexpr int IDC_NAMES_PATTERN = 1221;
inline constexpr int IDC_NAMES_EXAMPLE = 1222;
inline constexpr int IDC_NAMES_PROBLEM = 1223;
inline constexpr int IDC_NAMES_SAFE = 1224;
inline constexpr int IDC_NAMES_LOWER_CASE = 1225;
inline constexpr int IDC_NAMES_DEFAULT = 1226;

// The words a missing tag gives, in the interface language.
core::MissingTagWords missingTagWords(const appfiles::ApplicationFiles& files);

class COutputNamesDlg : public wxDialog {
 public:
  COutputNamesDlg(wxWindow* parent, const appfiles::ApplicationFiles& files,
                  const appfiles::OutputNaming& naming, NamingExample example);

  // The choices as the dialog holds them now.
  appfiles::OutputNaming naming() const;
  // Why the pattern cannot name a file; empty when it can (only then does OK end the dialog).
  std::string problem() const { return problem_; }

 private:
  void createControls(const appfiles::OutputNaming& naming);
  void namingChanged();
  std::string text(const appfiles::TextKey& key) const;

  const appfiles::ApplicationFiles& files_;
  NamingExample example_;
  core::MissingTagWords missingWords_;
  std::string problem_;

  wxTextCtrl* pattern_ = nullptr;
  wxStaticText* exampleName_ = nullptr;
  wxStaticText* problemLine_ = nullptr;
  wxCheckBox* safeNames_ = nullptr;
  wxCheckBox* lowerCase_ = nullptr;
};

}  // namespace ui
