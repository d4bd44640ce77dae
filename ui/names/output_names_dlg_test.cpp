// The output-names dialog as the user works it: the example follows every keystroke and choice,
// a missing tag shows the language's word, and a pattern that cannot name a file holds OK back.

#include "ui/names/output_names_dlg.h"

#include <gtest/gtest.h>

#include "appfiles/language_files.h"
#include "platform/paths.h"
#include "test_support.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

// Each test calls open() to build the dialog, then drives it through window ids as the toolkit
// would. The events are handled before the helper returns, so a label or naming() can be checked
// on the next line. The dialog keeps a reference to files, so a test that changes files does so
// before open().
class OutputNamesDialogTest : public testing::Test {
 protected:
  void open(const NamingExample& example, const appfiles::OutputNaming& naming = {}) {
    dialog = new COutputNamesDlg(nullptr, files, naming, example);
  }
  void TearDown() override {
    if (dialog) dialog->Destroy();
  }

  std::string label(int id) { return toUtf8(dialog->FindWindow(id)->GetLabel()); }
  // SetValue() sends the text event that typing sends; ChangeValue() would not, and the example
  // would stay as it was.
  void type(const std::string& pattern) {
    static_cast<wxTextCtrl*>(dialog->FindWindow(IDC_NAMES_PATTERN))->SetValue(fromUtf8(pattern));
  }
  void click(int id) {
    auto* box = static_cast<wxCheckBox*>(dialog->FindWindow(id));
    // Setting a checkbox from code sends no event, so the box is toggled first and the event then
    // carries its new state.
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->ProcessWindowEvent(event);
  }
  void press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->ProcessWindowEvent(event);
  }

  testing_support::TemporaryHome home;
  appfiles::ApplicationFiles files;
  COutputNamesDlg* dialog = nullptr;
};

// The slash, colon, question mark, closing dot and upper-case extension each give the naming
// choices something to act on.
const NamingExample kTagged{
    "/music/in/01 track.flac",
    {{"artist", "AC/DC"}, {"album", "Live: 1992?"}, {"title", "Thunder."}, {"track", "4"}},
    ".MP3"};

TEST_F(OutputNamesDialogTest, TheExampleFollowsEveryChange) {
  open(kTagged);
  // The default pattern gives the input's name without its folder and extension, "01 track", and
  // the output's extension follows.
  EXPECT_EQ(label(IDC_NAMES_EXAMPLE), "01 track.MP3");
  type("{artist}/{album}/{track:02} - {title}");
  // A slash inside a tag becomes an underscore even with safe names off, so only the pattern's own
  // slashes make folders. Track 4 is padded to 04, and the title's own dot stands before the
  // extension's.
  EXPECT_EQ(label(IDC_NAMES_EXAMPLE), "AC_DC/Live: 1992?/04 - Thunder..MP3");
  click(IDC_NAMES_SAFE);
  EXPECT_EQ(label(IDC_NAMES_EXAMPLE), "AC_DC/Live_ 1992_/04 - Thunder_.MP3");
  click(IDC_NAMES_LOWER_CASE);
  EXPECT_EQ(label(IDC_NAMES_EXAMPLE), "AC_DC/Live_ 1992_/04 - Thunder_.mp3");
  EXPECT_EQ(dialog->naming(),
            (appfiles::OutputNaming{"{artist}/{album}/{track:02} - {title}", true, true}));
  press(IDC_NAMES_DEFAULT);
  EXPECT_EQ(dialog->naming().pattern, "{name}");
  // Default resets the pattern alone: the lower-case choice made above still gives .mp3.
  EXPECT_EQ(label(IDC_NAMES_EXAMPLE), "01 track.mp3");
}

TEST_F(OutputNamesDialogTest, AMissingTagShowsTheLanguagesWord) {
  files.languageFolder = platform::withTrailingSeparator(TARNVOX_LANGUAGE_DIR);
  files.languageFilePath = appfiles::languageFileOf(files, appfiles::Language::Chinese);
  open({"/music/in/x.wav", {}, ".FLAC"}, {"{artist}/{album}/{genre}", false, false});
  EXPECT_EQ(label(IDC_NAMES_EXAMPLE), "未知艺术家/未知专辑/未知流派.FLAC");
}

TEST_F(OutputNamesDialogTest, APatternThatCannotNameHoldsOkBack) {
  open(kTagged);
  // In turn: a step to the parent folder, a path from the root, an unknown tag, an unclosed brace
  // and an empty pattern.
  for (const char* pattern : {"{artist}/../{title}", "/{title}", "{titel}", "{title", ""}) {
    type(pattern);
    EXPECT_FALSE(dialog->problem().empty()) << pattern;
    EXPECT_EQ(label(IDC_NAMES_PROBLEM), dialog->problem());
    EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled()) << pattern;
  }
  // A good pattern after bad ones must clear the problem and enable OK again.
  type("{title}");
  EXPECT_EQ(dialog->problem(), "");
  EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
}

}  // namespace
}  // namespace ui
