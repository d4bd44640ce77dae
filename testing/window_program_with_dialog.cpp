// The window program as it runs, with a dialog open on demand, for the tests of a signal that
// comes while a dialog waits for its answer. It is the program's own application object; once
// the window is up it converts the file named on the command line (which the stand-in encoder
// holds) into the folder "out" of TARNVOX_WORK_FOLDER and then opens the dialog that
// TARNVOX_OPEN_DIALOG names: "AboutBox", "MessageBox" (Clear List refused during the batch) or
// "StopQuestion". The file "dialog open" appears in the work folder once the dialog's own loop
// runs.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <wx/combobox.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/encoder_workers.h"
#include "main_window_probe.h"
#include "platform/paths.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_app.h"
#include "ui/mainwindow/my_ide_dlg.h"

// After the window headers: weakref.h does not include what it needs itself.
#include <wx/weakref.h>

namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A call posted as a dialog is entered runs in that dialog's loop: the dialog is then up.
class DialogOpenMarker : public wxModalDialogHook {
 public:
  explicit DialogOpenMarker(std::string path) : path_(std::move(path)) { Register(); }

 private:
  int Enter(wxDialog*) override {
    wxTheApp->CallAfter([path = path_] { std::ofstream(path) << "open\n"; });
    return wxID_NONE;
  }
  std::string path_;
};

class WindowWithDialogApp : public ui::CMyIDEApp {
 public:
  bool OnInit() override {
    if (!CMyIDEApp::OnInit()) return false;
    // The stand-in encoder holds the file; the workers would convert it as the real one does.
    core::useEncoderWorkers(std::nullopt);
    window_ = dynamic_cast<ui::CMyIDEDlg*>(GetTopWindow());
    if (!window_) return true;  // a second start, which has handed its files over
    work_ = environmentValue("TARNVOX_WORK_FOLDER");
    dialog_ = environmentValue("TARNVOX_OPEN_DIALOG");
    marker_.emplace(platform::joinPath(work_, "dialog open"));
    steps_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { step(); });
    steps_.Start(20);
    return true;
  }

 private:
  // Adding the file and starting the encoder take their time on the window's thread and off it.
  void step() {
    if (!window_) return;
    ui::MainWindowProbe probe(*window_);
    if (!converting_) {
      auto* list = static_cast<wxListCtrl*>(window_->FindWindow(ui::IDC_FILE_LIST));
      if (probe.adder().busy() || list->GetItemCount() == 0) return;
      static_cast<wxComboBox*>(window_->FindWindow(ui::IDC_FORMAT_LIST))
          ->SetStringSelection("MP3 CD Quality(128 Kbps)");
      static_cast<wxTextCtrl*>(window_->FindWindow(ui::IDC_OUTPUT_FOLDER))
          ->ChangeValue(wxString::FromUTF8(platform::joinPath(work_, "out")));
      window_->toggleConversion();
      converting_ = true;
      return;
    }
    if (probe.conversion().batch().runningRows().empty()) return;
    steps_.Stop();
    if (dialog_ == "AboutBox") {
      window_->openAboutDialog();
    } else if (dialog_ == "MessageBox") {
      window_->clearFileList();
    } else if (dialog_ == "StopQuestion") {
      window_->toggleConversion();
    } else {
      std::fprintf(stderr, "TARNVOX_OPEN_DIALOG names no dialog: \"%s\"\n", dialog_.c_str());
    }
  }

  wxWeakRef<ui::CMyIDEDlg> window_;
  std::string work_;
  std::string dialog_;
  std::optional<DialogOpenMarker> marker_;
  wxTimer steps_;
  bool converting_ = false;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(WindowWithDialogApp);

int main(int argc, char** argv) {
  ui::CMyIDEApp::keepCommandLine(argc, argv);
  return wxEntry(argc, argv);
}
