#pragma once
// The main window: the file list, the format list, the output folder, the buttons and the menu.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "appfiles/application_files.h"
#include "core/conversion_session.h"
#include "ui/mainwindow/conversion_controller.h"
#include "ui/mainwindow/file_adder.h"
#include "ui/mainwindow/file_list_ctrl.h"
#include "ui/mainwindow/file_list_keys.h"
#include "ui/mainwindow/file_list_menu.h"
#include "ui/mainwindow/file_list_tips.h"
#include "ui/mainwindow/files_at_once_menu.h"
#include "ui/mainwindow/list_column_fitter.h"
#include "ui/mainwindow/main_window_state.h"
#include "ui/mainwindow/output_choices_menu.h"
#include "ui/mainwindow/prompter.h"
#include "ui/mainwindow/quit_question.h"
#include "ui/mainwindow/window_dragger.h"
#include "ui/mainwindow/window_settings.h"

namespace ui {

// A frame, since only frames carry a menu bar. The close box, File > Exit and Ctrl+Q end it, and
// the program ends when it closes; Escape only closes a menu, the drop-down or a dialog, since a
// second press meant for a menu would otherwise lose the list.
// The window's names are explained in docs/names.md.
class CMyIDEDlg : public wxFrame {
 public:
  // The application files, the session and the prompter belong to the caller and must outlive
  // the window.
  CMyIDEDlg(appfiles::ApplicationFiles& files, std::shared_ptr<core::ConversionSession> session,
            Prompter& prompter);
  ~CMyIDEDlg() override;

  // The set-up before the window is first shown. The format list is filled by two posted
  // messages, once the caller's event loop runs again.
  bool OnInitDialog();

  // Language commands (View > Language), also the last step of the set-up; false when the
  // language file is missing (a warning has been shown).
  bool selectLanguage(appfiles::Language language);

  // View commands.
  void toggleToolbar();
  void toggleGridLines();

  // Edit commands.
  void clearFileList();
  void checkAllEntries();
  void uncheckAllEntries();
  void invertChecks();

  // File > Exit and button 1043: refused while converting, otherwise closes the window.
  void exitWindow();
  void openAboutDialog();

  // File commands, the conversion and the output folder.
  void addFiles();
  // File > Add Folder: the audio files of a folder's whole tree.
  void addFolder();
  void removeCheckedEntries();
  void toggleConversion();
  void browseOutputFolder();
  void openOutputFolder();

  // Files and folders dropped on the file list, added as if picked in the file dialog.
  void addDroppedFiles(const std::vector<std::string>& paths);

  // The file list's own keys and its column titles: Delete and a sort are refused while
  // converting, as Remove is.
  void removeSelectedEntries();
  void selectAllEntries();
  void toggleSelectedChecks();
  void sortByColumn(int column);

  // Active > Presets...: the presets dialog; what the user keeps is stored in the presets file
  // and offered in the format list after the built-in rows. Refused while converting.
  void editPresets();
  void editOutputNames();

  // Ends a running batch without asking, as when the desktop ends the program.
  void stopConversionWithoutAsking();

 private:
  // Tests reach the window's parts through it.
  friend class MainWindowProbe;

  std::vector<int> selectedRows() const;
  // The format list.
  void switchPresetKind(core::PresetKind kind);
  void fillFormatList(int kind);
  void rememberFormatSelection();

  // Placement of the window and its controls.
  void arrangeControls();
  void placeMainWindow(const std::optional<appfiles::WindowRect>& remembered);
  // Lays the controls out again after a text or the toolbar changed, keeping the window at least
  // as large as its text needs.
  void fitToText();
  void showToolbar(bool shown);
  void setUpColumns(const std::vector<int>& rememberedWidths);
  void applyRememberedChoices(const appfiles::RememberedChoices& remembered);
  void chooseLanguage(appfiles::Language language);

  void createControls();
  void createMenuBar();
  void bindCommands();
  void bindMenuAndButton(int menuCommand, int buttonId, void (CMyIDEDlg::*handler)());
  void onClose(wxCloseEvent& event);
  // Asks what a quit needs asked: the stop of a running batch, or files still to convert.
  bool userAgreesToQuit();
  // Stores the window's place, size, maximized state and column widths, once, as it goes.
  void storePlacement();
  void onListKey(FileListKeyCommand command);
  void setButtonImage(int buttonId, int imageNumber);
  void setPictureImage(int imageNumber);
  void applyListStyle();
  void applyLanguageCheckMarks();
  // Shows the refusal of a command while a batch runs; true when the command must not run.
  bool refuseWhileConverting();

  appfiles::ApplicationFiles& files_;
  std::shared_ptr<core::ConversionSession> session_;
  Prompter& prompter_;
  MainWindowState state_;

  wxPanel* body_ = nullptr;
  FileListCtrl* fileList_ = nullptr;
  wxComboBox* formatList_ = nullptr;
  wxTextCtrl* outputFolder_ = nullptr;
  wxStaticText* formatLabel_ = nullptr;
  wxStaticText* folderLabel_ = nullptr;
  wxStaticBitmap* kindPicture_ = nullptr;
  wxSizer* toolbarRow_ = nullptr;
  std::unique_ptr<WindowDragger> dragger_;
  bool placementStored_ = false;
  std::unique_ptr<WindowSettings> settings_;
  std::unique_ptr<QuitQuestion> quitQuestion_;
  std::unique_ptr<FileListKeys> listKeys_;
  std::unique_ptr<FileListMenu> listMenu_;
  std::unique_ptr<FileListTips> listTips_;
  std::unique_ptr<ListColumnFitter> columnFitter_;

  std::unique_ptr<FilesAtOnceMenu> filesAtOnce_;
  std::unique_ptr<OutputChoicesMenu> outputChoices_;
  std::unique_ptr<ui::ConversionController> conversion_;
  std::unique_ptr<ui::FileAdder> adder_;
  // The user's presets and the rows the format list and the batch offer: the built-in rows, then
  // those presets.
  std::vector<core::UserPreset> userPresets_;
  std::vector<core::FormatPreset> presetRows_;
  // Reads the presets file; a preset or file that cannot be used is named in a message.
  void loadUserPresets();
  void offerPresetRows();
  std::function<void(const std::string& folder)> folderOpener_;
};

}  // namespace ui
