#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>

#include "appfiles/application_files.h"
#include "core/conversion_session.h"
#include "platform/instance_lock.h"
#include "ui/mainwindow/second_start.h"
#include "ui/mainwindow/signalled_close.h"
#include "ui/mainwindow/wx_prompter.h"

namespace ui {

// The lock that keeps to one running instance per user: named after the program and the user.
std::string singleInstanceName();

// A toolkit assertion goes to standard error instead of a dialog: a user can do nothing with one,
// and dismissing it may end the program.
void logAssertFailure(const wxString& file, int line, const wxString& function,
                      const wxString& condition, const wxString& message);

class CMyIDEDlg;

// Sets `window` up and shows it, then adds `paths` (files and folders, bytes as given) as if
// dropped on its list.
void startMainWindow(CMyIDEDlg& window, const std::vector<std::string>& paths);

// The application object: one instance per user, the main window for the whole run; the program
// ends when the window closes.
class CMyIDEApp : public wxApp {
 public:
  CMyIDEApp();
  // The command line's arguments as the bytes the program was given (the toolkit's copy is
  // converted text, which loses names that are not valid in the locale's encoding).
  static void keepCommandLine(int argc, char** argv);

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

 private:
  std::unique_ptr<platform::InstanceLock> instanceLock_;
  // Set when this start ends without a window: a second start that handed its files over (0), or
  // one that could not (1).
  std::optional<int> endWithoutWindow_;
  std::unique_ptr<SecondStartReceiver> receiver_;
  std::unique_ptr<SignalledClose> signalledClose_;
  appfiles::ApplicationFiles files_;
  std::shared_ptr<core::ConversionSession> session_ = std::make_shared<core::ConversionSession>();
  WxPrompter prompter_;
};

wxDECLARE_APP(CMyIDEApp);

}  // namespace ui
