#pragma once
// The window tests' fixture: a main window, set up and shown, on a temporary HOME with the real
// language files, and a scripted prompter in place of the message boxes.

#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
// After the window headers: weakref.h does not include what it needs itself.
#include <wx/weakref.h>

#include "appfiles/application_files.h"
#include "core/conversion_session.h"
#include "main_window_probe.h"
#include "platform/file_content.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "scripted_prompter.h"
#include "test_support.h"
#include "ui/mainwindow/file_list_tips.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

// Runs the event loop until `done` holds, for at most a minute (conversions with the real
// encoder take seconds, longer on a busy machine); returns `done()`.
inline bool pumpUntil(const std::function<bool()>& done) {
  const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
  while (!done() && wxGetLocalTimeMillis() < deadline) {
    wxYield();
    wxTheApp->ProcessIdle();
    wxMilliSleep(10);
  }
  return done();
}

// Runs the event loop until nothing waits in it: what the window posted to itself, layout and
// painting have run. For a test that checks that something did not happen.
inline bool pumpUntilSettled() {
  wxYield();
  wxTheApp->ProcessIdle();
  return pumpUntil([] { return !wxTheApp->Pending() && !wxTheApp->HasPendingEvents(); });
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window = new CMyIDEDlg(files, session, prompter);
    window->OnInitDialog();
    window->Show();
    ASSERT_TRUE(pumpUntil([this] { return formatList()->GetCount() > 0 && window->IsShown(); }));
    ASSERT_TRUE(pumpUntilSettled());
  }

  void TearDown() override {
    if (window && !closing()) window->Destroy();
    pumpUntil([this] { return !window; });
  }

  // Closes the window and opens a new one on the same HOME, as the next start of the program does.
  void restart() {
    window->Destroy();
    ASSERT_TRUE(pumpUntil([this] { return !window; }));
    files = appfiles::ApplicationFiles{};
    SetUp();
  }

  // True once the window has been closed and waits to be destroyed.
  bool closing() const { return !window || wxTheApp->IsScheduledForDestruction(window.get()); }

  // The window's parts beyond its commands.
  MainWindowProbe probe() const { return MainWindowProbe(*window); }
  wxWindow* control(int id) const { return window->FindWindow(id); }
  wxListCtrl* fileList() const { return static_cast<wxListCtrl*>(control(IDC_FILE_LIST)); }
  wxComboBox* formatList() const { return static_cast<wxComboBox*>(control(IDC_FORMAT_LIST)); }
  wxMenuBar* menuBar() const { return window->GetMenuBar(); }

  // Chooses a menu command as the user does: the toolkit flips a check item's mark first.
  void chooseMenu(int command) {
    const int id = menuItemId(command);
    wxMenuItem* item = menuBar()->FindItem(id);
    if (item->IsCheckable()) item->Check(!item->IsChecked());
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window.get());
    event.SetInt(item->IsCheckable() && item->IsChecked() ? 1 : 0);
    window->ProcessWindowEvent(event);
  }

  void pressButton(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(control(id));
    control(id)->ProcessWindowEvent(event);
  }

  // A key pressed in the output-folder field, as the window's key hook sees it.
  void pressKey(int key) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.SetEventObject(control(IDC_OUTPUT_FOLDER));
    control(IDC_OUTPUT_FOLDER)->ProcessWindowEvent(event);
  }

  // Moves the pointer as the user does, and waits until the display has it there.
  static void movePointer(wxUIActionSimulator& input, const wxPoint& where) {
    input.MouseMove(where);
    ASSERT_TRUE(pumpUntil([&] { return wxGetMousePosition() == where; }));
  }

  // Types a key as the user does. Without a window manager the keyboard goes to the window under
  // the pointer, so the pointer is put over the file list first.
  void typeIntoWindow(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator input;
    const wxRect list = fileList()->GetScreenRect();
    movePointer(input, list.GetPosition() + wxPoint(list.width / 2, list.height / 2));
    input.Char(key, modifiers);
  }

  bool isChecked(int command) const { return menuBar()->IsChecked(menuItemId(command)); }
  // A menu item's words, without its access key and shortcut.
  wxString itemText(int command) const {
    return wxStripMenuCodes(menuBar()->GetLabel(menuItemId(command)), wxStrip_Menu);
  }

  // The tooltip of a list cell with the pointer over it, once it is `expected` or the wait ends.
  std::string tooltipOver(int row, int column, const std::string& expected) {
    wxRect cell;
    EXPECT_TRUE(fileList()->GetSubItemRect(row, column, cell));
    wxWindow& rows = listRowsWindow(*fileList());
    // Cell rectangles are given in the list's coordinates.
    const wxPoint target =
        fileList()->ClientToScreen(cell.GetPosition() + wxPoint(8, cell.height / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(target);
    pumpUntil([&] { return rows.GetToolTipText() == wxString::FromUTF8(expected); });
    return std::string(rows.GetToolTipText().utf8_str());
  }

  testing_support::TemporaryHome home;
  // The tests start as a user whose options.ini came before the choice of the extensions' case, so
  // that outputs carry the catalogue's extensions (".MP3"); a new user's lower case has tests of
  // its own.
  bool existingUser = [] {
    const std::string dataFolder = platform::folderOf(appfiles::presetsFilePath());
    return platform::createFolders(dataFolder) &&
           platform::replaceFileContent(platform::joinPath(dataFolder, "options.ini"),
                                        "[Options]\nLowerCaseExtension=0\n");
  }();
  // The first start's language follows the desktop's locale; the tests start in English.
  testing_support::ScopedEnvironmentVariable lcAll{"LC_ALL", std::nullopt};
  testing_support::ScopedEnvironmentVariable lcMessages{"LC_MESSAGES", std::nullopt};
  testing_support::ScopedEnvironmentVariable lang{"LANG", "C.UTF-8"};
  appfiles::ApplicationFiles files;
  std::shared_ptr<core::ConversionSession> session = std::make_shared<core::ConversionSession>();
  ScriptedPrompter prompter;
  wxWeakRef<CMyIDEDlg> window;
};

}  // namespace ui
