#include <cstdio>
#include <cstdlib>

#include <wx/init.h>

#include "ui/mainwindow/my_ide_app.h"

wxIMPLEMENT_APP_NO_MAIN(ui::CMyIDEApp);

namespace {

bool displayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

constexpr const char* kNeedsDisplay =
    "Tarnvox Audio Converter is a desktop program and needs a graphical display, but none %s.\n"
    "Start it from a desktop session (or set DISPLAY to a running X server).\n";

}  // namespace

int main(int argc, char** argv) {
  if (!displayNamed()) {
    std::fprintf(stderr, kNeedsDisplay, "is set (DISPLAY and WAYLAND_DISPLAY are empty)");
    return 1;
  }
  int status = wxEntry(argc, argv);
  if (status != 0 && !wxTheApp) {
    std::fprintf(stderr, kNeedsDisplay, "could be opened");
  }
  return status;
}
