// The main of the window tests: GoogleTest inside a running wxWidgets application, on the display
// that xvfb-run provides.

#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/settings.h>

namespace {

// An application without windows of its own: each test makes the windows it needs.
class WindowTestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// An assert would open a dialog that nobody answers; print it and fail the test instead.
void reportAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wxWidgets assert in " << function.utf8_str() << ": "
                                        << cond.utf8_str() << " " << message.utf8_str();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(WindowTestApp);

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "The window tests need a display: run them under xvfb-run.\n");
    return 1;
  }
  wxSetAssertHandler(reportAssert);
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxInitAllImageHandlers();
  wxTheApp->CallOnInit();
  // The toolkit reads the desktop's settings (font, theme) when first asked; ask now, before a
  // test's temporary HOME hides the configuration folder the run was given.
  wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  const int status = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return status;
}
