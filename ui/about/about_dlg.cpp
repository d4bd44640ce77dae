/*
 * Builds the dialog in two passes. The constructor creates the controls without texts, at places
 * scaled from dialog units; applyTexts then finds them again by id and fills in their labels and
 * the title from a single language file. So a control must exist, under its own id, before
 * applyTexts runs. The website button leaves the dialog open and goes through openHomePage.
 */
#include "ui/about/about_dlg.h"

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "appfiles/interface_texts.h"
#include "resources/resource_bitmap.h"
#include "resources/resource_ids.h"
#include "ui/about/home_page.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

namespace {

// The layout in dialog units, which follow the dialog's font.
const wxSize kClientSize(241, 97);
const wxRect kIconRect(12, 24, 21, 20);
const wxRect kSoftNameRect(39, 24, 191, 8);
const wxRect kCopyrightRect(39, 34, 190, 8);
const wxRect kOkRect(143, 74, 64, 15);
const wxRect kWebsiteRect(42, 74, 64, 15);

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, const appfiles::ApplicationFiles& files)
    : wxDialog(parent, wxID_ANY, wxEmptyString) {
  // Dialog units are quarters of the font's average character width and eighths of its height.
  // With characters of 8 by 16 pixels, kIconRect (12, 24, 21, 20) becomes (24, 48, 42, 40).
  auto pixels = [this](const wxRect& units) {
    return wxRect(ConvertDialogToPixels(units.GetPosition()),
                  ConvertDialogToPixels(units.GetSize()));
  };
  SetClientSize(ConvertDialogToPixels(kClientSize));

  const wxRect icon = pixels(kIconRect);
  new wxStaticBitmap(this, wxID_ANY, resourceBitmap(IDR_MAINFRAME, icon.GetSize()),
                     icon.GetPosition(), icon.GetSize());
  const wxRect softName = pixels(kSoftNameRect);
  new wxStaticText(this, IDC_SOFT_NAME, wxEmptyString, softName.GetPosition(), softName.GetSize(),
                   wxST_NO_AUTORESIZE);
  const wxRect copyright = pixels(kCopyrightRect);
  new wxStaticText(this, IDC_COPYRIGHT, wxEmptyString, copyright.GetPosition(), copyright.GetSize(),
                   wxST_NO_AUTORESIZE);
  const wxRect website = pixels(kWebsiteRect);
  new wxButton(this, IDC_WEBSITE, wxEmptyString, website.GetPosition(), website.GetSize());
  const wxRect ok = pixels(kOkRect);
  auto* okButton = new wxButton(this, IDC_ABOUT_OK, wxEmptyString, ok.GetPosition(), ok.GetSize());
  okButton->SetDefault();
  okButton->SetFocus();
  SetAffirmativeId(IDC_ABOUT_OK);  // OK, Enter and Escape end the dialog

  // Bound on the dialog and filtered by id, which works because a button's command event travels
  // up to its parent.
  Bind(
      wxEVT_BUTTON, [](wxCommandEvent&) { openHomePage(); }, IDC_WEBSITE);
  applyTexts(files);
  CentreOnParent();
}

void CAboutDlg::applyTexts(const appfiles::ApplicationFiles& files) {
  // The file follows the interface language alone, whether or not the file exists.
  const std::string file = appfiles::languageFileOf(
      files, files.languageIsEnglish ? appfiles::Language::English : appfiles::Language::Chinese);
  auto text = [&file](const appfiles::TextKey& key) {
    return fromUtf8(appfiles::readTextFrom(file, key));
  };
  namespace texts = appfiles::texts;
  // SetLabel takes an ampersand as the mark of an access key, so the language file can give the
  // buttons theirs.
  FindWindow(IDC_WEBSITE)->SetLabel(text(texts::kAboutWebsite));
  FindWindow(IDC_ABOUT_OK)->SetLabel(text(texts::kAboutOk));
  // The name and the notice show ampersands as they are.
  static_cast<wxStaticText*>(FindWindow(IDC_COPYRIGHT))->SetLabelText(text(texts::kAboutCopyright));
  static_cast<wxStaticText*>(FindWindow(IDC_SOFT_NAME))
      ->SetLabelText(text(texts::kAboutProductName));
  SetTitle(text(texts::kAboutCaption));
}

}  // namespace ui
