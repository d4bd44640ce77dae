#include "ui/mainwindow/my_ide_app.h"

#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/msgout.h>
#include <wx/utils.h>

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

CMyIDEApp::CMyIDEApp() {
  // Before the toolkit starts, so that even its own start-up checks never open a dialog.
  wxSetAssertHandler(&logAssertFailure);
}

bool CMyIDEApp::OnInit() {
  std::string lockPath = std::string(wxGetHomeDir().utf8_str()) + "/" + singleInstanceName();
  platform::InstanceLock::Attempt lock = platform::InstanceLock::tryAcquire(lockPath);
  if (lock.outcome == platform::InstanceLock::Outcome::HeldByAnother) {
    // A second start ends silently, with nothing shown and the first instance left alone.
    anotherInstanceRuns_ = true;
    return true;
  }
  // Where no lock file can be made (a read-only home), the program runs without one.
  instanceLock_ = std::move(lock.lock);
  auto* window = new CMyIDEDlg(files_, session_, prompter_);
  prompter_.setParent(window);
  SetTopWindow(window);
  window->OnInitDialog();
  window->Show();
  // Files and folders named on the command line ("Open with" from the desktop) are added as if
  // dropped on the list.
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) paths.push_back(std::string(argv[i].utf8_str()));
  if (!paths.empty()) window->addDroppedFiles(paths);
  return true;
}

int CMyIDEApp::OnRun() {
  if (anotherInstanceRuns_) return 0;
  return wxApp::OnRun();
}

int CMyIDEApp::OnExit() {
  instanceLock_.reset();
  return wxApp::OnExit();
}

}  // namespace ui
