#include "ui/mainwindow/my_ide_app.h"

#include <algorithm>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/msgout.h>
#include <wx/utils.h>

#include "platform/paths.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

std::string singleInstanceName() {
  // A hidden lock file in the user's home folder.
  return std::string(".") + kApplicationTitle + "-" + std::string(wxGetUserId().utf8_str());
}

void logAssertFailure(const wxString& file, int line, const wxString& function,
                      const wxString& condition, const wxString& message) {
  wxMessageOutputStderr().Printf("%s:%d: in %s: assertion \"%s\" failed: %s\n", file, line,
                                 function, condition, message);
}

namespace {

std::vector<std::string>& commandLinePaths() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

void startMainWindow(CMyIDEDlg& window, const std::vector<std::string>& paths) {
  window.OnInitDialog();
  window.Show();
  // Files and folders named on the command line ("Open with" from the desktop) are added as if
  // dropped on the list.
  if (!paths.empty()) window.addDroppedFiles(paths);
}

void CMyIDEApp::keepCommandLine(int argc, char** argv) {
  commandLinePaths().assign(argv + std::min(argc, 1), argv + argc);
}

CMyIDEApp::CMyIDEApp() {
  // Before the toolkit starts, so that even its own start-up checks never open a dialog.
  wxSetAssertHandler(&logAssertFailure);
}

bool CMyIDEApp::OnInit() {
  const std::string lockPath =
      platform::joinPath(std::string(wxGetHomeDir().utf8_str()), singleInstanceName());
  platform::InstanceLock::Attempt lock = platform::InstanceLock::tryAcquire(lockPath);
  if (lock.outcome == platform::InstanceLock::Outcome::HeldByAnother) {
    // A second start hands its files to the running window and ends.
    endWithoutWindow_ = handOverOrTakeLock(lockPath, commandLinePaths(), lock);
    if (endWithoutWindow_) return true;
  }
  // Where no lock file can be made (a read-only home), the program runs without one.
  instanceLock_ = std::move(lock.lock);
  // Made absolute here too, so that a later change of folder cannot change what they name.
  std::vector<std::string> paths;
  for (const std::string& path : commandLinePaths()) paths.push_back(platform::absolutePath(path));
  auto* window = new CMyIDEDlg(files_, session_, prompter_);
  prompter_.setParent(window);
  SetTopWindow(window);
  startMainWindow(*window, paths);
  signalledClose_ = std::make_unique<SignalledClose>(*window, [this] {
    receiver_.reset();
    instanceLock_.reset();
  });
  if (instanceLock_) receiver_ = listenForSecondStarts(*instanceLock_, *window, prompter_);
  return true;
}

int CMyIDEApp::OnRun() {
  if (endWithoutWindow_) return *endWithoutWindow_;
  const int status = wxApp::OnRun();
  if (signalledClose_ && signalledClose_->signal() != 0) return 128 + signalledClose_->signal();
  return status;
}

int CMyIDEApp::OnExit() {
  receiver_.reset();
  signalledClose_.reset();
  instanceLock_.reset();
  return wxApp::OnExit();
}

}  // namespace ui
