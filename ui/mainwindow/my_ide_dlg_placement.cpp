// Where the main window and its controls sit. Sizers arrange the controls from their texts and
// images at the desktop's font: the toolbar row on top, the file list filling the middle, and the
// lower band with the kind picture, the two labels, the format list, and the folder field with its
// Browse and Open buttons. The spare room of a larger window goes to the list.

#include <algorithm>

#include <wx/display.h>
#include <wx/menu.h>

#include "core/preset_catalogue.h"
#include "ui/mainwindow/format_list.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

namespace {

// The toolbar row that View > Toolbar shows and hides. The clear-list and home-page buttons are
// hidden for good and take no place.
constexpr int kToolbarButtons[] = {IDC_ADD_FILES, IDC_REMOVE, IDC_CONVERT, IDC_ABOUT, IDC_CLOSE};
constexpr int kNeverShownToolbarButtons[] = {IDC_CLEAR_LIST, IDC_HOME_PAGE};

// The toolbar buttons are square, their 32-pixel images with a margin around them.
constexpr int kToolbarButtonSide = 48;

PixelRect pixelRect(const wxRect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

// The format list is filled only once the event loop runs; it is measured with the names it will
// hold now, so that the window starts at the size it keeps.
void reserveRoomForPresetNames(wxComboBox& formatList) {
  for (const std::string& name :
       formatListNames(core::presetCatalogue(), core::PresetKind::Audio)) {
    formatList.Append(wxString::FromUTF8(name));
  }
  formatList.SetMinSize(wxSize(formatList.GetBestSize().x, wxDefaultCoord));
  formatList.Clear();
}

}  // namespace

void CMyIDEDlg::arrangeControls() {
  const wxSizerFlags centred = wxSizerFlags().CentreVertical();
  const int gap = wxSizerFlags::GetDefaultBorder();

  for (int id : kNeverShownToolbarButtons) body_->FindWindow(id)->Hide();
  toolbarRow_ = new wxBoxSizer(wxHORIZONTAL);
  for (int id : kToolbarButtons) {
    wxWindow* button = body_->FindWindow(id);
    button->SetMinSize(FromDIP(wxSize(kToolbarButtonSide, kToolbarButtonSide)));
    toolbarRow_->Add(button);
  }

  reserveRoomForPresetNames(*formatList_);
  // The labels' column is as wide as the wider label; the fields take the rest.
  auto* fields = new wxFlexGridSizer(2, gap, 2 * gap);
  fields->AddGrowableCol(1);
  fields->Add(formatLabel_, centred);
  fields->Add(formatList_, wxSizerFlags().Expand());
  fields->Add(folderLabel_, centred);
  auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
  folderRow->Add(outputFolder_, wxSizerFlags(1).CentreVertical());
  folderRow->Add(body_->FindWindow(IDC_BROWSE), wxSizerFlags(centred).Border(wxLEFT, gap));
  folderRow->Add(body_->FindWindow(IDC_OPEN_FOLDER), wxSizerFlags(centred).Border(wxLEFT, gap));
  fields->Add(folderRow, wxSizerFlags().Expand());

  auto* lowerBand = new wxBoxSizer(wxHORIZONTAL);
  lowerBand->Add(kindPicture_, wxSizerFlags(centred).Border(wxALL, gap));
  lowerBand->Add(fields, wxSizerFlags(1).CentreVertical().Border(wxALL, 2 * gap));

  // The list keeps room for a few rows at any font.
  fileList_->SetMinSize(wxSize(fileList_->GetCharWidth() * 12, fileList_->GetCharHeight() * 6));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(toolbarRow_);
  column->Add(fileList_, wxSizerFlags(1).Expand());
  column->Add(lowerBand, wxSizerFlags().Expand());
  body_->SetSizer(column);
}

void CMyIDEDlg::fitToText() {
  body_->Layout();
  const wxSize needed = body_->GetSizer()->GetMinSize();
  SetMinClientSize(needed);
  const wxSize client = GetClientSize();
  if (client.x < needed.x || client.y < needed.y) {
    SetClientSize(std::max(client.x, needed.x), std::max(client.y, needed.y));
  }
}

void CMyIDEDlg::placeMainWindow(const std::optional<appfiles::WindowRect>& remembered) {
  fitToText();
  const wxSize minimum = GetMinSize();
  std::optional<PixelRect> window;
  if (remembered) {
    std::vector<PixelRect> displays;
    for (unsigned int display = 0; display < wxDisplay::GetCount(); ++display) {
      displays.push_back(pixelRect(wxDisplay(display).GetGeometry()));
    }
    window = rememberedWindowPlacement(
        {remembered->left, remembered->top, remembered->width, remembered->height}, displays,
        minimum.x, minimum.y);
  }
  if (!window) {
    // Wide enough for the column titles too, where the desktop's font makes them wider.
    const int columnsWidth =
        columnFitter_->leastRoom() + GetSize().x - fileList_->GetClientSize().x;
    const wxSize screen = wxGetDisplaySize();
    window = startWindowPlacement({0, 0, screen.x, screen.y}, std::max(minimum.x, columnsWidth),
                                  minimum.y);
  }
  SetSize(window->left, window->top, window->width, window->height);
  body_->Layout();
}

void CMyIDEDlg::setUpColumns(const std::vector<int>& rememberedWidths) {
  if (static_cast<int>(rememberedWidths.size()) == fileList_->GetColumnCount()) {
    for (int column = 0; column < fileList_->GetColumnCount(); ++column) {
      fileList_->SetColumnWidth(column, rememberedWidths[column]);
    }
    // Widths stored at a smaller font, or by a version that let a column be narrower than its
    // text, would cut the numbers: widened, the columns are fitted to the list instead of kept.
    if (!conversion_->fileList().widenColumnsToText()) columnFitter_->keepWidthsAtFirstShow();
  } else {
    conversion_->fileList().widenColumnsToText();
  }
}

void CMyIDEDlg::showToolbar(bool shown) {
  state_.toolbarShown = shown;
  GetMenuBar()->Check(menuItemId(ID_VIEW_TOOLBAR), shown);
  body_->GetSizer()->Show(toolbarRow_, shown);
  for (int id : kNeverShownToolbarButtons) FindWindow(id)->Hide();
  // The list takes the row's room, or gives it back.
  fitToText();
}

void CMyIDEDlg::toggleToolbar() {
  showToolbar(!state_.toolbarShown);
  settings_->toolbarChosen(state_.toolbarShown);
}

}  // namespace ui
