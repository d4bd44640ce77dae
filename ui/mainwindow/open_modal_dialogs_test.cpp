// Ending the open modal dialogs: each kind the program opens can be ended, nested ones all
// return, and none opens afterwards.

#include "ui/mainwindow/open_modal_dialogs.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "main_window_fixture.h"
#include "ui/mainwindow/wx_prompter.h"

namespace ui {
namespace {

// Each returns true when the dialog gave its cancelled answer.
using DialogShown = std::function<bool(WxPrompter&)>;

TEST(OpenModalDialogs, EveryKindOfDialogTheProgramOpensCanBeEnded) {
  const std::vector<std::pair<const char*, DialogShown>> dialogs = {
      {"message box",
       [](WxPrompter& prompter) {
         prompter.showMessage("Converted.", "Tarnvox", MessageIcon::None);
         return true;
       }},
      {"warning",
       [](WxPrompter& prompter) {
         prompter.showMessage("Cannot save.", "Tarnvox", MessageIcon::Warning);
         return true;
       }},
      {"question", [](WxPrompter& prompter) { return !prompter.askYesNo("Stop?", "Tarnvox"); }},
      {"file dialog", [](WxPrompter& prompter) { return prompter.chooseFiles().empty(); }},
      {"folder dialog",
       [](WxPrompter& prompter) { return !prompter.chooseFolder("Output", "/").has_value(); }},
  };
  for (const auto& [name, show] : dialogs) {
    SCOPED_TRACE(name);
    OpenModalDialogs open;
    WxPrompter prompter;
    bool ended = false;
    // Handled in the dialog's own loop, the first that runs.
    wxTheApp->CallAfter([&] { open.endAll([&] { ended = true; }); });
    EXPECT_TRUE(show(prompter));
    EXPECT_TRUE(pumpUntil([&] { return ended; }));
  }
}

TEST(OpenModalDialogs, NestedDialogsAllReturnAndNoneOpensAfterwards) {
  OpenModalDialogs open;
  WxPrompter prompter;
  bool ended = false;
  int innerAnswer = 0;
  wxTheApp->CallAfter([&] {
    wxDialog inner(nullptr, wxID_ANY, "About");
    wxTheApp->CallAfter([&] { open.endAll([&] { ended = true; }); });
    innerAnswer = inner.ShowModal();
    EXPECT_FALSE(ended) << "called while the question's loop still ran";
  });
  EXPECT_FALSE(prompter.askYesNo("Stop?", "Tarnvox"));
  EXPECT_EQ(innerAnswer, wxID_CANCEL);
  EXPECT_TRUE(pumpUntil([&] { return ended; }));

  // Not shown at all; a message goes where the session's log gets it.
  testing::internal::CaptureStderr();
  prompter.showMessage("The settings cannot be saved.", "Tarnvox", MessageIcon::Warning);
  EXPECT_FALSE(prompter.askYesNo("Quit?", "Tarnvox"));
  wxDialog late(nullptr, wxID_ANY, "About");
  EXPECT_EQ(late.ShowModal(), wxID_CANCEL);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::HasSubstr("Tarnvox: The settings cannot be saved.\n"));
}

}  // namespace
}  // namespace ui
