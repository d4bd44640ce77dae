#pragma once

#include <memory>
#include <string>

#include <wx/app.h>

#include "appfiles/application_files.h"
#include "core/conversion_session.h"
#include "platform/instance_lock.h"
#include "ui/mainwindow/wx_prompter.h"

namespace ui {

// The lock that keeps to one running instance per user: named after the program and the user.
std::string singleInstanceName();

// A toolkit assertion goes to standard error instead of a dialog: a user can do nothing with one,
// and dismissing it may end the program.
void logAssertFailure(const wxString& file, int line, const wxString& function,
                      const wxString& condition, const wxString& message);

// The application object: one instance per user, the main window for the whole run; the program
// ends when the window closes.
class CMyIDEApp : public wxApp {
 public:
  CMyIDEApp();
  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

 private:
  std::unique_ptr<platform::InstanceLock> instanceLock_;
  bool anotherInstanceRuns_ = false;
  appfiles::ApplicationFiles files_;
  std::shared_ptr<core::ConversionSession> session_ = std::make_shared<core::ConversionSession>();
  WxPrompter prompter_;
};

wxDECLARE_APP(CMyIDEApp);

}  // namespace ui
