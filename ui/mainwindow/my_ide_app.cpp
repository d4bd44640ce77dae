#include "ui/mainwindow/my_ide_app.h"

#include <string>
#include <vector>

#include <wx/utils.h>

#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

std::string singleInstanceName() {
  // A hidden lock file in the user's home folder.
  return std::string(".") + kApplicationTitle + "-" + std::string(wxGetUserId().utf8_str());
}

bool CMyIDEApp::OnInit() {
  instanceLock_ = std::make_unique<wxSingleInstanceChecker>();
  if (instanceLock_->Create(wxString::FromUTF8(singleInstanceName())) &&
      instanceLock_->IsAnotherRunning()) {
    // A second start ends silently, with nothing shown and the first instance left alone.
    anotherInstanceRuns_ = true;
    return true;
  }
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
