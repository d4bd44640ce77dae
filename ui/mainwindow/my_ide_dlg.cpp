#include "ui/mainwindow/my_ide_dlg.h"

#include <wx/menu.h>

#include "appfiles/interface_texts.h"
#include "core/preset_catalogue.h"
#include "platform/user_locale.h"
#include "resources/resource_bitmap.h"
#include "resources/resource_ids.h"
#include "ui/about/about_dlg.h"
#include "ui/about/home_page.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/file_list_drop_target.h"
#include "ui/mainwindow/folder_opener.h"
#include "ui/mainwindow/main_window_events.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/menu_keys.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

namespace {

wxBitmapButton* newImageButton(wxWindow* parent, int id, long style = 0) {
  return new wxBitmapButton(parent, id, wxBitmapBundle(), wxDefaultPosition, wxDefaultSize, style);
}

wxMenuItem* appendItem(wxMenu* menu, int command, const wxString& text,
                       wxItemKind kind = wxITEM_NORMAL) {
  return menu->Append(menuItemId(command), menuItemLabel(command, text), wxEmptyString, kind);
}

}  // namespace

CMyIDEDlg::CMyIDEDlg(appfiles::ApplicationFiles& files,
                     std::shared_ptr<core::ConversionSession> session, Prompter& prompter)
    : wxFrame(nullptr, wxID_ANY, kApplicationTitle),
      files_(files),
      session_(std::move(session)),
      prompter_(prompter),
      folderOpener_(openFolderInFileManager) {
  createControls();
  createMenuBar();
  conversion_ = std::make_unique<ui::ConversionController>(
      ui::ConversionControls{*this, *fileList_, *formatList_, *outputFolder_, *filesAtOnce_,
                             *outputChoices_},
      files_, session_, prompter_, [this](const std::string& folder) { folderOpener_(folder); });
  adder_ = std::make_unique<ui::FileAdder>(
      conversion_->fileList(), [this] { conversion_->rowsChanged(); },
      [this](int count) { conversion_->statusLine().alreadyListed(count); });
  settings_ = std::make_unique<WindowSettings>(files_, [this](const std::string& text) {
    prompter_.showMessage(text, kApplicationTitle, MessageIcon::Warning);
  });
  quitQuestion_ = std::make_unique<QuitQuestion>(
      files_, prompter_, [this] { settings_->askBeforeQuittingChosen(false); });
  listKeys_ = std::make_unique<FileListKeys>(
      *fileList_, [this](FileListKeyCommand command) { onListKey(command); });
  listMenu_ = std::make_unique<FileListMenu>(*fileList_, files_);
  listTips_ = std::make_unique<FileListTips>(*fileList_, [this](int row, int column) {
    return conversion_->fileList().tipTextAt(row, column);
  });
  columnFitter_ = std::make_unique<ListColumnFitter>(
      *fileList_, [this] { return conversion_->fileList().stretchColumns(); });
  conversion_->fileList().onColumnTooNarrow(
      [this](int column, int width) { columnFitter_->widenWithinRoom(column, width); });
  bindCommands();
}

// A batch still running ends with the window; its encoders finish their files.
CMyIDEDlg::~CMyIDEDlg() {
  // A close that never asked, as on a signal, stores the placement here.
  storePlacement();
}

void CMyIDEDlg::storePlacement() {
  if (!state_.windowReady || placementStored_) return;
  placementStored_ = true;
  // A maximised or minimised window's rectangle is not the one to come back to.
  std::optional<appfiles::WindowRect> normal;
  if (!IsMaximized() && !IsIconized()) {
    const wxRect outer = GetRect();
    normal = appfiles::WindowRect{outer.x, outer.y, outer.width, outer.height};
  }
  settings_->windowClosing(normal, IsMaximized(), columnWidthsOf(*fileList_));
}

void CMyIDEDlg::toggleConversion() {
  conversion_->toggle();
}

void CMyIDEDlg::stopConversionWithoutAsking() {
  conversion_->stopWithoutAsking();
}

void CMyIDEDlg::createControls() {
  // The colours and the font are the desktop theme's, so that a dark theme and a large font
  // both show every text.
  body_ = new wxPanel(this, wxID_ANY);

  // Creation order is the keyboard order: the toolbar row, the list, then the fields.
  newImageButton(body_, IDC_ADD_FILES);
  newImageButton(body_, IDC_REMOVE);
  newImageButton(body_, IDC_CONVERT);
  newImageButton(body_, IDC_HOME_PAGE);
  newImageButton(body_, IDC_ABOUT);
  newImageButton(body_, IDC_CLOSE);
  newImageButton(body_, IDC_CLEAR_LIST);

  fileList_ = new FileListCtrl(body_, IDC_FILE_LIST, wxLC_HRULES | wxLC_VRULES);
  fileList_->SetDropTarget(new FileListDropTarget(
      [this](const std::vector<std::string>& paths) { addDroppedFiles(paths); }));

  newImageButton(body_, IDC_AUDIO_SWITCH, wxBORDER_NONE);
  newImageButton(body_, IDC_VIDEO_SWITCH, wxBORDER_NONE);
  kindPicture_ = new wxStaticBitmap(body_, IDC_KIND_PICTURE, wxBitmapBundle());
  // The labels take the width of their text in each language.
  formatLabel_ = new wxStaticText(body_, IDC_FORMAT_LABEL, wxEmptyString);
  // Sorted by the program, not the toolkit: GTK's sorting depends on the locale.
  formatList_ = new wxComboBox(body_, IDC_FORMAT_LIST, wxEmptyString, wxDefaultPosition,
                               wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxCB_READONLY);
  folderLabel_ = new wxStaticText(body_, IDC_FOLDER_LABEL, wxEmptyString);
  outputFolder_ = new wxTextCtrl(body_, IDC_OUTPUT_FOLDER);
  newImageButton(body_, IDC_BROWSE, wxBORDER_NONE);
  newImageButton(body_, IDC_OPEN_FOLDER, wxBORDER_NONE);

  dragger_ = std::make_unique<WindowDragger>(body_, this);
  arrangeControls();
}

void CMyIDEDlg::createMenuBar() {
  auto* file = new wxMenu;
  appendItem(file, ID_FILE_ADD, "Add Files");
  appendItem(file, ID_FILE_ADD_FOLDER, "Add Folder");
  appendItem(file, ID_FILE_REMOVE, "Remove Files");
  appendItem(file, ID_FILE_EXIT, "Exit");

  auto* edit = new wxMenu;
  appendItem(edit, ID_EDIT_CLEAR_ALL, "Clear All");
  appendItem(edit, ID_EDIT_CHECK_ALL, "Check All");
  appendItem(edit, ID_EDIT_UNCHECK_ALL, "Uncheck All");
  appendItem(edit, ID_EDIT_INVERT_CHECK, "Invert Check");
  edit->AppendSeparator();
  appendItem(edit, ID_EDIT_REMOVE_SELECTED, "Remove Selected");

  auto* language = new wxMenu;
  // Each named in its own language, so that someone who cannot read the other one finds theirs.
  appendItem(language, ID_LANGUAGE_ENGLISH, "English", wxITEM_RADIO);
  appendItem(language, ID_LANGUAGE_CHINESE, wxString::FromUTF8("中文"), wxITEM_RADIO);

  auto* view = new wxMenu;
  appendItem(view, ID_VIEW_TOOLBAR, "Toolbar", wxITEM_CHECK)->Check(state_.toolbarShown);
  appendItem(view, ID_VIEW_GRID_LINES, "List Grid Line", wxITEM_CHECK)
      ->Check(state_.gridLinesShown);
  view->Append(menuItemId(ID_VIEW_LANGUAGE_MENU), "Language", language);

  auto* active = new wxMenu;
  // Ctrl+Return as well, where F5 is awkward to reach.
  appendItem(active, ID_ACTIVE_CONVERT, "Start Converting")
      ->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL, WXK_RETURN));
  filesAtOnce_ = std::make_unique<FilesAtOnceMenu>(*this, *active, files_);
  outputChoices_ = std::make_unique<OutputChoicesMenu>(*this, *active, files_);
  // No output folder is used while outputs go beside their sources; a batch's end gives the field
  // back as the choice then says.
  outputChoices_->onBesideSourceChanged([this](bool beside) {
    if (!session_->converting) outputFolder_->Enable(!beside);
    FindWindow(IDC_BROWSE)->Enable(!beside);
  });
  active->AppendSeparator();
  appendItem(active, ID_ACTIVE_PRESETS, "Presets...");
  appendItem(active, ID_ACTIVE_OUTPUT_NAMES, "Output Names...");

  auto* help = new wxMenu;
  appendItem(help, ID_HELP_HOME_PAGE, "Visit Home Page");
  appendItem(help, ID_HELP_ABOUT, "About");

  auto* bar = new wxMenuBar;
  const char* titles[] = {"File", "Edit", "View", "Active", "Help"};
  wxMenu* menus[] = {file, edit, view, active, help};
  for (int menu = 0; menu < 5; ++menu) {
    bar->Append(menus[menu], withAccessKey(titles[menu], menuTitleAccessKey(menu)));
  }
  SetMenuBar(bar);
}

void CMyIDEDlg::bindMenuAndButton(int menuCommand, int buttonId, void (CMyIDEDlg::*handler)()) {
  if (menuCommand != 0) {
    Bind(
        wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); },
        menuItemId(menuCommand));
  }
  if (buttonId != 0) {
    Bind(
        wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); }, buttonId);
  }
}

void CMyIDEDlg::bindCommands() {
  bindMenuAndButton(ID_FILE_ADD, IDC_ADD_FILES, &CMyIDEDlg::addFiles);
  bindMenuAndButton(ID_FILE_ADD_FOLDER, 0, &CMyIDEDlg::addFolder);
  bindMenuAndButton(ID_FILE_REMOVE, IDC_REMOVE, &CMyIDEDlg::removeCheckedEntries);
  bindMenuAndButton(ID_FILE_EXIT, IDC_CLOSE, &CMyIDEDlg::exitWindow);
  bindMenuAndButton(ID_EDIT_CLEAR_ALL, IDC_CLEAR_LIST, &CMyIDEDlg::clearFileList);
  bindMenuAndButton(ID_EDIT_CHECK_ALL, 0, &CMyIDEDlg::checkAllEntries);
  bindMenuAndButton(ID_EDIT_UNCHECK_ALL, 0, &CMyIDEDlg::uncheckAllEntries);
  bindMenuAndButton(ID_EDIT_INVERT_CHECK, 0, &CMyIDEDlg::invertChecks);
  bindMenuAndButton(ID_EDIT_REMOVE_SELECTED, 0, &CMyIDEDlg::removeSelectedEntries);
  bindMenuAndButton(ID_VIEW_TOOLBAR, 0, &CMyIDEDlg::toggleToolbar);
  bindMenuAndButton(ID_VIEW_GRID_LINES, 0, &CMyIDEDlg::toggleGridLines);
  bindMenuAndButton(ID_ACTIVE_CONVERT, IDC_CONVERT, &CMyIDEDlg::toggleConversion);
  bindMenuAndButton(ID_HELP_ABOUT, IDC_ABOUT, &CMyIDEDlg::openAboutDialog);
  bindMenuAndButton(ID_ACTIVE_PRESETS, 0, &CMyIDEDlg::editPresets);
  bindMenuAndButton(ID_ACTIVE_OUTPUT_NAMES, 0, &CMyIDEDlg::editOutputNames);
  bindMenuAndButton(0, IDC_BROWSE, &CMyIDEDlg::browseOutputFolder);
  bindMenuAndButton(0, IDC_OPEN_FOLDER, &CMyIDEDlg::openOutputFolder);

  Bind(
      wxEVT_MENU, [](wxCommandEvent&) { openHomePage(); }, menuItemId(ID_HELP_HOME_PAGE));
  Bind(
      wxEVT_BUTTON, [](wxCommandEvent&) { openHomePage(); }, IDC_HOME_PAGE);

  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { chooseLanguage(appfiles::Language::English); },
      menuItemId(ID_LANGUAGE_ENGLISH));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { chooseLanguage(appfiles::Language::Chinese); },
      menuItemId(ID_LANGUAGE_CHINESE));

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { switchPresetKind(core::PresetKind::Audio); },
      IDC_AUDIO_SWITCH);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { switchPresetKind(core::PresetKind::Video); },
      IDC_VIDEO_SWITCH);
  Bind(
      wxEVT_COMBOBOX, [this](wxCommandEvent&) { rememberFormatSelection(); }, IDC_FORMAT_LIST);
  Bind(WM_FILL_FORMAT_LIST, [this](wxCommandEvent& event) { fillFormatList(event.GetInt()); });

  Bind(wxEVT_CLOSE_WINDOW, &CMyIDEDlg::onClose, this);
  fileList_->Bind(wxEVT_LIST_COL_CLICK,
                  [this](wxListEvent& event) { sortByColumn(event.GetColumn()); });
  // A column dragged narrower than its text springs back once the drag has set its width.
  fileList_->Bind(wxEVT_LIST_COL_END_DRAG, [this](wxListEvent& event) {
    event.Skip();
    CallAfter([this] { conversion_->fileList().widenColumnsToText(); });
  });
}

bool CMyIDEDlg::OnInitDialog() {
  // The controls exist since construction. There is no system menu to extend on this platform.
  SetIcons(resourceIconBundle(IDR_MAINFRAME));
  // The window is placed at the end, once the language has given the labels their texts.

  fileList_->EnableCheckBoxes(true);
  applyListStyle();
  conversion_->fileList().appendColumns();

  // English texts until the language file applies at the end of the set-up.
  formatLabel_->SetLabel("Convert to");
  folderLabel_->SetLabel("Save to folder");

  // Builds the catalogue now rather than on the first posted refill.
  presetRows_.assign(core::presetCatalogue().begin(), core::presetCatalogue().end());
  // Each switch posts a refill of the list; audio comes last, so the list ends up holding the
  // audio presets with the default one selected.
  switchPresetKind(core::PresetKind::Video);
  switchPresetKind(core::PresetKind::Audio);
  // The kind switches stay hidden: the window offers the audio presets only.
  FindWindow(IDC_AUDIO_SWITCH)->Hide();
  FindWindow(IDC_VIDEO_SWITCH)->Hide();

  setButtonImage(IDC_ADD_FILES, IDI_ADD_FILES);
  setButtonImage(IDC_REMOVE, IDI_REMOVE);
  setButtonImage(IDC_CLEAR_LIST, IDI_REMOVE);
  // Edit > Clear All does its work; its button is kept only for its id.
  FindWindow(IDC_CLEAR_LIST)->Hide();
  setButtonImage(IDC_HOME_PAGE, IDI_HOME_PAGE);
  setButtonImage(IDC_ABOUT, IDI_ABOUT);
  setButtonImage(IDC_CLOSE, IDI_CLOSE);
  setButtonImage(IDC_CONVERT, IDI_CONVERT);
  setButtonImage(IDC_AUDIO_SWITCH, IDB_AUDIO_SWITCH_ON);
  setButtonImage(IDC_VIDEO_SWITCH, IDB_VIDEO_SWITCH_OFF);
  setButtonImage(IDC_BROWSE, IDB_BROWSE);
  setButtonImage(IDC_OPEN_FOLDER, IDB_OPEN_FOLDER);

  const std::string storedFolder =
      appfiles::prepareApplicationFolders(files_, [this](const std::string& text) {
        prompter_.showMessage(text, kApplicationTitle, MessageIcon::None);
      });
  outputFolder_->ChangeValue(fromUtf8(storedFolder));
  loadUserPresets();
  filesAtOnce_->loadStoredChoice();
  if (std::optional<std::string> problem = outputChoices_->loadStoredChoices())
    prompter_.showMessage(*problem, kApplicationTitle, MessageIcon::Warning);

  const appfiles::RememberedChoices remembered = settings_->read();
  applyRememberedChoices(remembered);
  const appfiles::Language language =
      appfiles::startLanguage(remembered, platform::messagesLocaleName());
  // Without the Chinese file the window still gets its texts, in English.
  if (!selectLanguage(language) && language != appfiles::Language::English) {
    selectLanguage(appfiles::Language::English);
  }
  setUpColumns(remembered.columnWidths);
  placeMainWindow(remembered.window);
  // Maximized over the remembered rectangle, which un-maximizing gives back.
  if (remembered.maximized.value_or(false)) Maximize();
  state_.windowReady = true;
  outputFolder_->SetFocus();
  return true;
}

void CMyIDEDlg::setButtonImage(int buttonId, int imageNumber) {
  if (auto* button = wxDynamicCast(FindWindow(buttonId), wxBitmapButton)) {
    button->SetBitmapLabel(resourceBitmap(imageNumber));
  }
}

void CMyIDEDlg::setPictureImage(int imageNumber) {
  kindPicture_->SetBitmap(resourceBitmap(imageNumber));
}

void CMyIDEDlg::applyListStyle() {
  long style = fileList_->GetWindowStyleFlag() & ~(wxLC_HRULES | wxLC_VRULES);
  if (state_.gridLinesShown) style |= wxLC_HRULES | wxLC_VRULES;
  fileList_->SetWindowStyleFlag(style);
  fileList_->Refresh();  // or the old lines stay on screen
}

void CMyIDEDlg::onClose(wxCloseEvent& event) {
  // A close that cannot be refused (the desktop session ends) asks nothing, and stops the batch.
  if (!event.CanVeto()) {
    conversion_->stopWithoutAsking();
  } else if (!userAgreesToQuit()) {
    event.Veto();
    return;
  }
  // Now, while the window is whole and shown as the user left it.
  storePlacement();
  Destroy();
}

bool CMyIDEDlg::userAgreesToQuit() {
  if (conversion_->isConverting()) return conversion_->stopToQuit();
  return quitQuestion_->mayQuit(conversion_->fileList().rowsToConvert());
}

bool CMyIDEDlg::refuseWhileConverting() {
  if (!session_->converting) return false;
  prompter_.showMessage(appfiles::readInterfaceText(files_, appfiles::texts::kBusyConvertingText),
                        kApplicationTitle, MessageIcon::None);
  return true;
}

void CMyIDEDlg::exitWindow() {
  if (refuseWhileConverting()) return;
  Close();
}

void CMyIDEDlg::openAboutDialog() {
  CAboutDlg about(this, files_);
  about.ShowModal();
}

void CMyIDEDlg::clearFileList() {
  if (refuseWhileConverting()) return;
  adder_->forget(conversion_->fileList().rowIds());
  conversion_->fileList().removeAllRows();
}

void CMyIDEDlg::checkAllEntries() {
  conversion_->fileList().checkAllRows(true);
}

void CMyIDEDlg::uncheckAllEntries() {
  conversion_->fileList().checkAllRows(false);
}

void CMyIDEDlg::invertChecks() {
  conversion_->fileList().invertAllChecks();
}

void CMyIDEDlg::toggleGridLines() {
  state_.gridLinesShown = !state_.gridLinesShown;
  GetMenuBar()->Check(menuItemId(ID_VIEW_GRID_LINES), state_.gridLinesShown);
  applyListStyle();
  settings_->gridLinesChosen(state_.gridLinesShown);
}

}  // namespace ui
