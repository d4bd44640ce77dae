#include "headless_app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

namespace testing_support {

namespace {

// Nobody sits at these programs to answer a dialog: asserts and log messages go to stderr.
void printAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                 const wxString& message) {
  std::fprintf(stderr, "wxWidgets assert at %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
               function.utf8_str().data(), cond.utf8_str().data(), message.utf8_str().data());
}

class WindowlessApp : public wxApp {
 public:
  WindowlessApp() { wxSetAssertHandler(printAssert); }
  // The program's arguments are its own, not the toolkit's options to parse.
  bool OnInit() override { return true; }
};

std::string whyNoDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* display = std::getenv(name);
    if (display != nullptr && *display != '\0') {
      return "the display " + std::string(display) + " cannot be opened";
    }
  }
  return "there is no display (DISPLAY is not set)";
}

}  // namespace

std::unique_ptr<HeadlessApp> HeadlessApp::start(int& argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "this program";
  // wxEntryStart takes the application it finds set, and deletes it if the start fails.
  wxApp::SetInstance(new WindowlessApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr,
                 "%s: the toolkit cannot start: %s. Run it on a virtual display:\n"
                 "  xvfb-run -a -s \"-screen 0 1280x1024x24\" %s ...\n",
                 program.c_str(), whyNoDisplay().c_str(), program.c_str());
    return nullptr;
  }
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxInitAllImageHandlers();
  wxTheApp->CallOnInit();
  return std::unique_ptr<HeadlessApp>(new HeadlessApp);
}

HeadlessApp::~HeadlessApp() {
  wxTheApp->OnExit();
  wxEntryCleanup();
}

}  // namespace testing_support
