/*
 * Lets the user edit the output name pattern and its two options while an example name shows the
 * effect. The controls hold the state being edited: naming() reads them afresh, and
 * namingChanged() parses that pattern on every change, then updates the example, the problem line
 * and the OK button. The parse error kept in problem_ decides whether the dialog may be accepted.
 */
#include "ui/names/output_names_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "core/output_name_pattern.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

namespace texts = appfiles::texts;

}  // namespace

// The words are filled in by position, so this order must stay that of the fields in
// MissingTagWords.
core::MissingTagWords missingTagWords(const appfiles::ApplicationFiles& files) {
  auto read = [&files](const appfiles::TextKey& key) {
    return appfiles::readInterfaceText(files, key);
  };
  return {read(texts::kUnknownArtist), read(texts::kUnknownAlbum), read(texts::kUnknownTitle),
          read(texts::kUnknownYear), read(texts::kUnknownGenre)};
}

COutputNamesDlg::COutputNamesDlg(wxWindow* parent, const appfiles::ApplicationFiles& files,
                                 const appfiles::OutputNaming& naming, NamingExample example)
    : wxDialog(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      files_(files),
      example_(std::move(example)),
      missingWords_(missingTagWords(files)) {
  SetTitle(fromUtf8(text(texts::kNamesCaption)));
  // The controls must exist before namingChanged(), which reads and updates them; this first call
  // fills the example and checks the pattern passed in. Centring comes last, when the dialog has
  // its size.
  createControls(naming);
  namingChanged();
  CentreOnParent();
}

std::string COutputNamesDlg::text(const appfiles::TextKey& key) const {
  return appfiles::readInterfaceText(files_, key);
}

void COutputNamesDlg::createControls(const appfiles::OutputNaming& naming) {
  auto label = [this](const appfiles::TextKey& key) {
    return new wxStaticText(this, wxID_ANY, fromUtf8(text(key)));
  };
  pattern_ = new wxTextCtrl(this, IDC_NAMES_PATTERN, fromUtf8(naming.pattern));
  auto* defaultButton = new wxButton(this, IDC_NAMES_DEFAULT, fromUtf8(text(texts::kNamesDefault)));
  auto* fields = label(texts::kNamesFields);
  // Shortening in the middle keeps both the start of a long name and its extension visible.
  exampleName_ = new wxStaticText(this, IDC_NAMES_EXAMPLE, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
  problemLine_ = new wxStaticText(this, IDC_NAMES_PROBLEM, wxEmptyString);
  problemLine_->SetForegroundColour(*wxRED);
  safeNames_ = new wxCheckBox(this, IDC_NAMES_SAFE, fromUtf8(text(texts::kNamesSafeNames)));
  safeNames_->SetValue(naming.safeNames);
  lowerCase_ = new wxCheckBox(this, IDC_NAMES_LOWER_CASE, fromUtf8(text(texts::kNamesLowerCase)));
  lowerCase_->SetValue(naming.lowerCaseExtension);

  auto* patternRow = new wxBoxSizer(wxHORIZONTAL);
  patternRow->Add(label(texts::kNamesPattern), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
  patternRow->Add(pattern_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
  patternRow->Add(defaultButton, 0, wxALIGN_CENTER_VERTICAL);
  auto* exampleRow = new wxBoxSizer(wxHORIZONTAL);
  exampleRow->Add(label(texts::kNamesExample), 0, wxRIGHT, FromDIP(8));
  exampleRow->Add(exampleName_, 1);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, fromUtf8(text(texts::kNamesOk)));
  auto* cancel = new wxButton(this, wxID_CANCEL, fromUtf8(text(texts::kNamesCancel)));
  buttons->AddStretchSpacer();
  buttons->Add(ok, 0, wxRIGHT, FromDIP(6));
  buttons->Add(cancel);
  ok->SetDefault();

  const int gap = FromDIP(8);
  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(patternRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
  whole->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
  whole->Add(exampleRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
  whole->Add(problemLine_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  whole->Add(safeNames_, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
  whole->Add(lowerCase_, 0, wxLEFT | wxRIGHT | wxTOP, gap);
  whole->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
  SetSizer(whole);
  // Room for a typical pattern and its example without the dialog growing as the user types; the
  // fields line wraps to that width.
  pattern_->SetMinSize(wxSize(GetTextExtent(wxString('m', 36)).x, -1));
  // The first call fits the dialog to its contents, which gives the client width to wrap to.
  // Wrapping takes off the 12 pixel margins on both sides, so a client width of 500 wraps at 476
  // on an unscaled display. The wrapped line may be taller, so the size is worked out again.
  whole->SetSizeHints(this);
  fields->Wrap(GetClientSize().x - FromDIP(24));
  whole->SetSizeHints(this);

  pattern_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { namingChanged(); });
  safeNames_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { namingChanged(); });
  lowerCase_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { namingChanged(); });
  defaultButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // SetValue() sends a text event, unlike ChangeValue(), so the example and the problem follow
    // through the handler above.
    pattern_->SetValue(appfiles::kDefaultNamePatternText);
  });
  // OK with a pattern that names nothing would fail every row of the next batch.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    // Skipping passes the click on to the dialog's own OK handling, which closes it; without that
    // the dialog stays open.
    if (problem_.empty()) event.Skip();
  });
  // Escape acts as the Cancel button, so the caller gets a result other than wxID_OK and discards
  // the edits.
  SetEscapeId(wxID_CANCEL);
}

appfiles::OutputNaming COutputNamesDlg::naming() const {
  return {toUtf8(pattern_->GetValue()), safeNames_->GetValue(), lowerCase_->GetValue()};
}

// The example and the problem follow every change.
void COutputNamesDlg::namingChanged() {
  const appfiles::OutputNaming naming = this->naming();
  const core::NamePatternParse parsed = core::NamePattern::parse(naming.pattern);
  // An empty error means the pattern is usable.
  problem_ = parsed.error;
  if (parsed.pattern) {
    const std::string extension =
        core::outputExtension(example_.catalogueExtension, naming.lowerCaseExtension);
    // The extension is worked out first because expand() takes its length; the name and the
    // extension are joined only for showing.
    const core::PatternName name = parsed.pattern->expand(
        example_.inputPath, example_.tags, naming.safeNames, extension.size(), missingWords_);
    // SetLabelText() shows an ampersand in a file name as it is, where SetLabel() would take it
    // for a shortcut marker.
    exampleName_->SetLabelText(fromUtf8(core::shownOutputName(name, extension)));
  } else {
    exampleName_->SetLabelText(wxEmptyString);
  }
  problemLine_->SetLabelText(fromUtf8(problem_));
  FindWindow(wxID_OK)->Enable(problem_.empty());
  // The new texts can need different room, so the sizers place the controls again.
  Layout();
}

}  // namespace ui
