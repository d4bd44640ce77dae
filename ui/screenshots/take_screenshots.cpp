// Draws the pictures of the main window for the README: the window as it starts (English), the
// Presets and Output Names dialogs over it, and the Chinese interface, or with --dark the English
// window alone, for a run under a dark theme.
// Run by scripts/screenshots on a virtual display with a scratch HOME.
//
//   tarnvox_screenshots [--dark] OUTPUT_FOLDER [INPUT_FILE...]
//
// The input files are what the Add command's file dialog answers, so the list shows real entries.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "headless_app.h"
#include "main_window_probe.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "scripted_prompter.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/names/output_names_dlg.h"
#include "ui/presets/presets_dlg.h"

namespace {

// Lets the window settle: posted messages, layout and painting.
void settle() {
  for (int round = 0; round < 20; ++round) {
    wxYield();
    wxMilliSleep(25);
  }
}

// The toolkit's screen reading returns stale pictures on GTK 3, so the encoder's X11 grabber takes
// the window's area from the display instead.
bool saveWindowPicture(wxWindow* window, const std::string& path) {
  window->Raise();
  window->Update();
  settle();
  const char* display = std::getenv("DISPLAY");
  const wxRect area = window->GetScreenRect();
  const std::vector<std::string> grab{
      "ffmpeg",
      "-nostdin",
      "-loglevel",
      "error",
      "-y",
      "-f",
      "x11grab",
      "-draw_mouse",
      "0",
      "-video_size",
      std::to_string(area.width) + "x" + std::to_string(area.height),
      "-i",
      std::string(display ? display : "") + "+" + std::to_string(area.x) + "," +
          std::to_string(area.y),
      "-frames:v",
      "1",
      path};
  std::string error;
  std::unique_ptr<platform::ChildProcess> grabber = platform::ChildProcess::start(grab, &error);
  if (!grabber) {
    std::fprintf(stderr, "cannot start ffmpeg: %s\n", error.c_str());
    return false;
  }
  char output[4096];
  while (std::size_t count = grabber->read(output, sizeof output)) {
    std::fwrite(output, 1, count, stderr);
  }
  if (!grabber->wait().succeeded()) {
    std::fprintf(stderr, "ffmpeg could not take %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// The two dialogs of the Active menu as a user would fill them in.
bool saveDialogPictures(wxWindow* window, const appfiles::ApplicationFiles& files,
                        const std::string& outputFolder) {
  core::UserPreset voice;
  voice.name = "Voice 64";
  voice.format = core::UserFormat::Opus;
  voice.setting = core::SettingKind::BitRate;
  voice.value = 64;
  voice.channels = core::ChannelChoice::Mono;
  core::UserPreset archive;
  archive.name = "Archive FLAC";
  archive.format = core::UserFormat::Flac;
  archive.setting = core::SettingKind::Compression;
  archive.value = 8;
  auto* presets = new ui::CPresetsDlg(window, files, {{voice, archive}, {}});
  presets->Show();
  bool saved =
      saveWindowPicture(presets, platform::joinPath(outputFolder, "screenshot-presets.png"));
  presets->Destroy();

  const ui::NamingExample example{
      "01 So What.flac",
      {{"artist", "Miles Davis"}, {"album", "Kind of Blue"}, {"title", "So What"}, {"track", "1"}},
      ".MP3"};
  auto* names = new ui::COutputNamesDlg(
      window, files, {"{artist}/{album}/{track:02} - {title}", true, true}, example);
  names->Show();
  saved =
      saveWindowPicture(names, platform::joinPath(outputFolder, "screenshot-output-names.png")) &&
      saved;
  names->Destroy();
  settle();
  return saved;
}

int takeScreenshots(const std::string& outputFolder, bool dark,
                    std::vector<std::string> inputFiles) {
  appfiles::ApplicationFiles files;
  auto session = std::make_shared<core::ConversionSession>();
  ui::ScriptedPrompter prompter;
  prompter.fileChoices.push_back(std::move(inputFiles));
  auto* window = new ui::CMyIDEDlg(files, session, prompter);
  window->OnInitDialog();
  // A little larger than at a first start, so that the file names show whole.
  window->SetSize(window->GetSize() + wxSize(150, 40));
  window->Show();
  settle();
  window->addFiles();
  while (ui::MainWindowProbe(*window).adder().busy()) settle();
  // A folder as a user would choose it rather than the scratch home's, and the focus on the list
  // rather than on the selected folder text.
  auto* folder = static_cast<wxTextCtrl*>(window->FindWindow(ui::IDC_OUTPUT_FOLDER));
  folder->ChangeValue("/home/user/Music/Converted/");
  window->FindWindow(ui::IDC_FILE_LIST)->SetFocus();
  settle();

  bool saved = true;
  if (dark) {
    saved = saveWindowPicture(window, platform::joinPath(outputFolder, "screenshot-dark.png"));
  } else {
    saved = saveWindowPicture(window, platform::joinPath(outputFolder, "screenshot-english.png"));
    saved = saveDialogPictures(window, files, outputFolder) && saved;
    window->selectLanguage(appfiles::Language::Chinese);
    settle();
    saved = saveWindowPicture(window, platform::joinPath(outputFolder, "screenshot-chinese.png")) &&
            saved;
  }
  window->Destroy();
  settle();
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool dark = argc > 1 && std::string(argv[1]) == "--dark";
  const int first = dark ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [--dark] OUTPUT_FOLDER [INPUT_FILE...]\n", argv[0]);
    return 2;
  }
  const std::string outputFolder = argv[first];
  std::vector<std::string> inputFiles(argv + first + 1, argv + argc);
  const auto toolkit = testing_support::HeadlessApp::start(argc, argv);
  if (!toolkit) return 1;
  return takeScreenshots(outputFolder, dark, std::move(inputFiles));
}
