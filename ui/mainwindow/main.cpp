/*
 * Starts the desktop program from its own main. Requests for help or the version are answered
 * first, then the environment is checked for a display, and only then are the arguments kept for
 * the application and control handed to wxWidgets. The exit status is 0 for an answered request, 1
 * without a display, and otherwise what wxEntry returns.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <wx/init.h>

#include "ui/mainwindow/my_ide_app.h"

// Registers the application class without generating a main, which leaves room for the checks made
// before the toolkit starts.
wxIMPLEMENT_APP_NO_MAIN(ui::CMyIDEApp);

namespace {

bool displayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as not set.
  return (x11 && *x11) || (wayland && *wayland);
}

constexpr const char* kNeedsDisplay =
    "Tarnvox Audio Converter is a desktop program and needs a graphical display, but none %s.\n"
    "Start it from a desktop session (or set DISPLAY to a running X server).\n";

constexpr const char* kUsage =
    "Usage: tarnvox-audio-converter [--help | --version] [FILE or FOLDER]...\n"
    "\n"
    "Opens the Tarnvox Audio Converter window: collect audio files in a list, pick a target\n"
    "format and an output folder, and convert them in one batch with ffmpeg.\n"
    "Files and folders named are added to the list (a folder's audio files, its whole tree).\n"
    "While the window runs, starting the program again adds the files named to that window.\n"
    "For converting without a window, see tarnvox-convert --help.\n"
    "\n"
    "  -h, --help     print this text\n"
    "      --version  print the program's version\n";

// --help and --version are answered in the terminal, without a display and without a window.
std::optional<int> answerInformationRequest(int argc, char** argv) {
  // The whole command line is searched, so --help after a file name is still answered; the first
  // match wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tarnvox-audio-converter %s\n", TARNVOX_VERSION);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = answerInformationRequest(argc, argv)) return *status;
  if (!displayNamed()) {
    std::fprintf(stderr, kNeedsDisplay, "is set (DISPLAY and WAYLAND_DISPLAY are empty)");
    return 1;
  }
  // Has to come before wxEntry, which runs the application and returns only when it has ended.
  ui::CMyIDEApp::keepCommandLine(argc, argv);
  int status = wxEntry(argc, argv);
  // -1 only when the toolkit could not start; other statuses are the program's own (a second
  // start that was not answered, a signal).
  if (status == -1) {
    std::fprintf(stderr, kNeedsDisplay, "could be opened");
  }
  return status;
}
