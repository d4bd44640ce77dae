// The main of the window tests: GoogleTest inside a running wxWidgets application, on the display
// that xvfb-run provides.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/settings.h>

#include "headless_app.h"

namespace {

// An assert would pass unnoticed in the log; fail the test that made it instead.
void reportAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wxWidgets assert in " << function.utf8_str() << ": "
                                        << cond.utf8_str() << " " << message.utf8_str();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const auto toolkit = testing_support::HeadlessApp::start(argc, argv);
  if (!toolkit) return 1;
  wxSetAssertHandler(reportAssert);
  // The toolkit reads the desktop's settings (font, theme) when first asked; ask now, before a
  // test's temporary HOME hides the configuration folder the run was given.
  wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  return RUN_ALL_TESTS();
}
