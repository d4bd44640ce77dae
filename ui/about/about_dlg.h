#pragma once
// The About dialog: the program's icon, name and notice, and a button to the home page. Its
// texts come from the file of the interface language, read afresh at each opening.

#include <wx/dialog.h>

#include "appfiles/application_files.h"

namespace ui {

// The OK button keeps its number 1 rather than the toolkit's OK id, which would put the toolkit's
// own label on it whenever the language file gives none.
inline constexpr int IDC_ABOUT_OK = 1;
inline constexpr int IDC_SOFT_NAME = 1041;
inline constexpr int IDC_COPYRIGHT = 1042;
inline constexpr int IDC_WEBSITE = 1065;

class CAboutDlg : public wxDialog {
 public:
  CAboutDlg(wxWindow* parent, const appfiles::ApplicationFiles& files);

 private:
  void applyTexts(const appfiles::ApplicationFiles& files);
};

}  // namespace ui
