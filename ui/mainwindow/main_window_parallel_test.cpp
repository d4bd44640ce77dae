// Several files at once in the window, with the stand-in encoder: the order rows start in, two
// rows running side by side, a stop with two rows running, the overall progress in the title, the
// running row kept in view and the notice at the end.

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include <wx/uiaction.h>

#include "appfiles/files_at_once.h"
#include "appfiles/interface_texts.h"
#include "conversion_window_fixture.h"
#include "core/output_reservation.h"
#include "ui/mainwindow/desktop_notifier.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/files_at_once_menu.h"

namespace ui {
namespace {

using testing_support::processesMentioning;

namespace fs = std::filesystem;
namespace texts = appfiles::texts;

constexpr const char* kPlainTitle = "Tarnvox Audio Converter";

// Records what the window would show on the desktop, and plays whether the window is in front.
class RecordingNotifier : public DesktopNotifier {
 public:
  struct Shown {
    std::string title;
    std::string text;
  };
  explicit RecordingNotifier(bool active, std::vector<Shown>& shown)
      : active_(active), shown_(shown) {}
  bool windowIsActive() const override { return active_; }
  void notify(const std::string& title, const std::string& text) override {
    shown_.push_back({title, text});
  }

 private:
  bool active_;
  std::vector<Shown>& shown_;
};

class ParallelWindowTest : public StandInWindowTest {
 protected:
  void SetUp() override {
    StandInWindowTest::SetUp();
    setNotifier(false);
  }

  std::string status(int row) { return cell(row, kProgressColumn); }
  std::string title() { return std::string(window->GetTitle().utf8_str()); }

  // Whether the user is "looking at" the window when the batch ends.
  void setNotifier(bool windowActive) {
    probe().conversion().overview().setDesktopNotifier(
        std::make_unique<RecordingNotifier>(windowActive, notices));
  }

  std::vector<RecordingNotifier::Shown> notices;
};

constexpr const char* kQuick = "duration=100\nsteps=2\ninterval_ms=5\n";

TEST_F(ParallelWindowTest, FilesAtOnceIsRememberedAndStartsAtOne) {
  EXPECT_TRUE(isChecked(ID_FILES_AT_ONCE_1));
  EXPECT_EQ(appfiles::readFilesAtOnce(files), appfiles::FilesAtOnce::One);

  chooseMenu(ID_FILES_AT_ONCE_4);
  EXPECT_TRUE(isChecked(ID_FILES_AT_ONCE_4));
  EXPECT_FALSE(isChecked(ID_FILES_AT_ONCE_1));
  chooseMenu(ID_FILES_AT_ONCE_PER_CORE);
  restart();
  EXPECT_TRUE(isChecked(ID_FILES_AT_ONCE_PER_CORE));
  EXPECT_FALSE(isChecked(ID_FILES_AT_ONCE_4));

  // The submenu speaks the interface language and keeps its mark through a switch.
  window->selectLanguage(appfiles::Language::Chinese);
  wxMenuItem* onePerCore = menuBar()->FindItem(menuItemId(ID_FILES_AT_ONCE_PER_CORE));
  EXPECT_EQ(onePerCore->GetItemLabelText(), wxString::FromUTF8("每个核心一个"));
  EXPECT_TRUE(isChecked(ID_FILES_AT_ONCE_PER_CORE));
}

TEST_F(ParallelWindowTest, TwoAtOnceStartInListOrderAndAFailureStaysWithItsRow) {
  chooseMenu(ID_FILES_AT_ONCE_2);
  // Row 0 runs about two seconds; rows 1 to 3 pass through the second slot meanwhile.
  addStandIns({{"slow.wav", "duration=100\nsteps=100\ninterval_ms=20\n"},
               {"fails.wav", "duration=100\nsteps=1\nexit=1\nreason=broken input\n"},
               {"quick.wav", kQuick},
               {"other.wav", "duration=100\nsteps=10\ninterval_ms=20\n"}});
  startBatch();
  std::vector<int> startOrder;
  std::set<std::vector<int>> runningTogether;
  ASSERT_TRUE(pumpUntil([&] {
    for (int row = 0; row < 4; ++row) {
      if (!cell(row, kOutputColumn).empty() || status(row).starts_with("ERROR") ||
          status(row) == text(texts::kFinishedStatusText)) {
        if (std::find(startOrder.begin(), startOrder.end(), row) == startOrder.end())
          startOrder.push_back(row);
      }
    }
    std::vector<int> running = runningRows();
    if (running.size() > 1) runningTogether.insert(running);
    return batchEndShown();
  }));

  // Rows seen starting in one look are recorded top to bottom, so any other order is a fault.
  EXPECT_EQ(startOrder, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_FALSE(runningTogether.empty());
  for (const std::vector<int>& running : runningTogether) EXPECT_EQ(running.size(), 2u);
  EXPECT_TRUE(runningTogether.count({0, 3}));

  EXPECT_EQ(status(1), "ERROR: broken input");
  EXPECT_TRUE(fileList()->IsItemChecked(1));
  EXPECT_EQ(cell(1, kOutputColumn), "");
  for (int row : {0, 2, 3}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(status(row), text(texts::kFinishedStatusText));
    EXPECT_FALSE(fileList()->IsItemChecked(row));
  }
  EXPECT_FALSE(fs::exists(out("fails.MP3")));
  EXPECT_EQ(title(), kPlainTitle);
}

TEST_F(ParallelWindowTest, StopWithTwoRowsRunningStopsBothAndTheTitleFollows) {
  chooseMenu(ID_FILES_AT_ONCE_2);
  addStandIns({{"first.wav", kQuick},
               {"half.wav", heldAt(50)},
               {"quarter.wav", heldAt(25)},
               {"waiting.wav", kQuick}});
  startBatch();
  // Nothing converted yet: no rate to estimate from.
  EXPECT_EQ(title(), std::string(kPlainTitle) + " - 0/4 - 0%");

  // Row 0 done (100 s), row 1 at 50 of 100 s, row 2 at 25: 175 of the batch's 400 seconds.
  const std::regex midBatch(std::string(kPlainTitle) + " - 1/4 - 43% - [0-9]+ (s|min) left");
  ASSERT_TRUE(pumpUntil([&] {
    return runningRows() == std::vector<int>{1, 2} && std::regex_match(title(), midBatch);
  })) << title();
  ASSERT_TRUE(fs::exists(core::partialPathFor(out("half.MP3"))));
  ASSERT_TRUE(fs::exists(core::partialPathFor(out("quarter.MP3"))));
  EXPECT_EQ(processesMentioning(folder.path()), 2);

  stopBatch();
  // The two rows end one after the other, each as its encoder is gone.
  ASSERT_TRUE(pumpUntil([&] {
    return status(1) == text(texts::kStoppedStatusText) &&
           status(2) == text(texts::kStoppedStatusText);
  }));
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_FALSE(session->converting);
  EXPECT_EQ(title(), kPlainTitle);
  for (int row : {1, 2}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(status(row), text(texts::kStoppedStatusText));
    EXPECT_TRUE(fileList()->IsItemChecked(row));
    EXPECT_EQ(cell(row, kOutputColumn), "");
    EXPECT_EQ(cell(row, kOutputSizeColumn), "");
  }
  EXPECT_EQ(status(0), text(texts::kFinishedStatusText));
  EXPECT_EQ(status(3), text(texts::kWaitingStatusText));
  EXPECT_TRUE(fileList()->IsItemChecked(3));
  std::set<std::string> outputs;
  for (const auto& entry : fs::directory_iterator(out())) outputs.insert(entry.path().filename());
  EXPECT_EQ(outputs, std::set<std::string>{"first.MP3"});
  EXPECT_EQ(processesMentioning(folder.path()), 0);
  // The stop asked once; a stopped batch gives no notice.
  EXPECT_EQ(std::count_if(prompter.messages.begin(), prompter.messages.end(),
                          [&](const auto& message) {
                            return message.text == text(texts::kStopQuestionText);
                          }),
            1);
  EXPECT_TRUE(notices.empty());
}

TEST_F(ParallelWindowTest, ASecondBatchShowsItsRowsWaitingWithoutTheLastBatchsOutputs) {
  addStandIns({{"quick.wav", kQuick},
               {"fails.wav", "duration=100\nsteps=1\nexit=1\nreason=broken\n"},
               {"kept.wav", kQuick}});
  startBatch();
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  ASSERT_EQ(status(0), text(texts::kFinishedStatusText));
  ASSERT_EQ(status(1), "ERROR: broken");
  const std::string keptOutput = cell(2, kOutputColumn);
  const std::string keptSize = cell(2, kOutputSizeColumn);
  ASSERT_FALSE(keptSize.empty());

  // The converted first row again; the failed row kept its check, the last row is left out.
  fileList()->CheckItem(0, true);
  startBatch();
  // As the batch starts, before any news of it has been shown.
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(status(row), text(texts::kWaitingStatusText));
    EXPECT_EQ(cell(row, kOutputColumn), "");
    EXPECT_EQ(cell(row, kOutputSizeColumn), "");
  }
  EXPECT_EQ(status(2), text(texts::kFinishedStatusText));
  EXPECT_EQ(cell(2, kOutputColumn), keptOutput);
  EXPECT_EQ(cell(2, kOutputSizeColumn), keptSize);
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  EXPECT_EQ(status(0), text(texts::kFinishedStatusText));
  EXPECT_EQ(cell(0, kOutputColumn), "quick-1.MP3");
}

TEST_F(ParallelWindowTest, TheStatusLineSaysHowTheBatchEndedAndItsLinkOpensTheFolder) {
  std::vector<std::string> opened;
  probe().setFolderOpener([&](const std::string& folder) { opened.push_back(folder); });
  addStandIns({{"a.wav", kQuick},
               {"b.wav", "duration=100\nsteps=1\nexit=1\nreason=broken\n"},
               {"c.wav", kQuick}});
  EXPECT_FALSE(statusLink()->IsShown());
  startBatch();
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  EXPECT_TRUE(
      std::regex_match(statusLine(), std::regex("2 converted, 1 failed, 0 skipped in [0-9]+ s")))
      << statusLine();
  ASSERT_TRUE(statusLink()->IsShown());
  EXPECT_EQ(toUtf8(statusLink()->GetLabel()), "Open Folder");

  // The user clicks the link, after typing another folder that no batch has written to.
  outputField()->ChangeValue("/elsewhere");
  wxUIActionSimulator mouse;
  const wxRect link = statusLink()->GetScreenRect();
  movePointer(mouse, link.GetPosition() + wxPoint(link.width / 2, link.height / 2));
  mouse.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, std::vector<std::string>{out()});

  window->selectLanguage(appfiles::Language::Chinese);
  EXPECT_TRUE(std::regex_match(statusLine(),
                               std::regex("已转换 2 个，失败 1 个，跳过 0 个，用时 [0-9]+ 秒")))
      << statusLine();
  EXPECT_EQ(toUtf8(statusLink()->GetLabel()), "打开文件夹");
}

TEST_F(ParallelWindowTest, TheStatusLineIsClearedWhileABatchRunsAndSaysWhenItWasStopped) {
  addStandIns({{"quick.wav", kQuick}, {"held.wav", heldAt(50)}, {"waiting.wav", kQuick}});
  startBatch();
  ASSERT_TRUE(pumpUntil([&] {
    return status(0) == text(texts::kFinishedStatusText) && runningRows() == std::vector<int>{1};
  }));
  EXPECT_EQ(statusLine(), "");
  EXPECT_FALSE(statusLink()->IsShown());
  stopBatch();
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown() && !statusLine().empty(); }));
  // The running row was stopped; the one after it never started.
  EXPECT_TRUE(std::regex_match(statusLine(),
                               std::regex("Stopped: 1 converted, 0 failed, 1 skipped in [0-9]+ s")))
      << statusLine();
  EXPECT_TRUE(statusLink()->IsShown());
}

TEST_F(ParallelWindowTest, TwoSourcesWithOneNameGetTwoOutputs) {
  chooseMenu(ID_FILES_AT_ONCE_2);
  const std::string slow = "duration=100\nsteps=20\ninterval_ms=20\n";
  addStandIns({{"one/a.wav", slow}, {"two/a.wav", slow}});
  startBatch();
  bool together = false;
  ASSERT_TRUE(pumpUntil([&] {
    together = together || runningRows().size() == 2;
    return batchEndShown();
  }));
  EXPECT_TRUE(together);
  EXPECT_EQ(probe().conversion().fileList().tipTextAt(0, kOutputColumn), out("a.MP3"));
  EXPECT_EQ(probe().conversion().fileList().tipTextAt(1, kOutputColumn), out("a-1.MP3"));
  EXPECT_EQ(fs::file_size(out("a.MP3")), 20000u);
  EXPECT_EQ(fs::file_size(out("a-1.MP3")), 20000u);
}

TEST_F(ParallelWindowTest, TheEndIsNoticedOnlyWhenTheWindowIsNotInFront) {
  chooseMenu(ID_FILES_AT_ONCE_2);
  addStandIns({{"a.wav", kQuick},
               {"b.wav", "duration=100\nsteps=1\nexit=1\nreason=broken\n"},
               {"c.wav", kQuick}});
  startBatch();
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  EXPECT_EQ(title(), kPlainTitle);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title, kPlainTitle);
  EXPECT_EQ(notices[0].text, "2 files converted, 1 failed");

  // In front: the user sees the list, no notice.
  setNotifier(true);
  chooseMenu(ID_EDIT_CHECK_ALL);
  startBatch();
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  EXPECT_EQ(notices.size(), 1u);

  setNotifier(false);
  window->selectLanguage(appfiles::Language::Chinese);
  fileList()->CheckItem(0, true);  // beside row 1, which failed again and kept its check
  startBatch();
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].text, "已转换 1 个文件，1 个失败");
}

TEST_F(ParallelWindowTest, TheChineseTitleSaysTheTimeLeftInChinese) {
  window->selectLanguage(appfiles::Language::Chinese);
  addStandIns({{"half.wav", heldAt(50)}, {"waiting.wav", kQuick}});
  startBatch();
  EXPECT_EQ(title(), std::string(kPlainTitle) + " - 0/2 - 0%");
  const std::regex midBatch(std::string(kPlainTitle) + " - 0/2 - 25% - 剩余 [0-9]+ (秒|分钟)");
  EXPECT_TRUE(pumpUntil([&] { return std::regex_match(title(), midBatch); })) << title();
  stopBatch();
  ASSERT_TRUE(pumpUntil(
      [&] { return !session->converting && status(0) == text(texts::kStoppedStatusText); }));
  EXPECT_EQ(title(), kPlainTitle);
}

class RowInViewTest : public ParallelWindowTest {
 protected:
  // Thirty rows, more than the list shows; row 26 stays running while the rows after it pass.
  void addLongList() {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (int row = 0; row < 30; ++row) {
      inputs.push_back({"row" + std::to_string(row) + ".wav",
                        row == kHeldRow ? heldAt(50) : "duration=100\nsteps=1\ninterval_ms=1\n"});
    }
    addStandIns(inputs);
    ASSERT_LT(fileList()->GetCountPerPage(), 20);
  }
  // Until row 26 is the only row running and the rows after it have finished.
  void waitForTheHeldRowAlone() {
    ASSERT_TRUE(pumpUntil([&] {
      return runningRows() == std::vector<int>{kHeldRow} &&
             status(29) == text(texts::kFinishedStatusText) &&
             status(28) == text(texts::kFinishedStatusText);
    }));
    ASSERT_TRUE(pumpUntilSettled());
  }
  bool rowVisible(int row) {
    const long top = fileList()->GetTopItem();
    return row >= top && row < top + fileList()->GetCountPerPage();
  }

  static constexpr int kHeldRow = 26;
};

TEST_F(RowInViewTest, TheRunningRowIsKeptInView) {
  chooseMenu(ID_FILES_AT_ONCE_2);
  addLongList();
  ASSERT_FALSE(rowVisible(kHeldRow));
  startBatch();
  waitForTheHeldRowAlone();
  EXPECT_TRUE(pumpUntil([&] { return rowVisible(kHeldRow); })) << fileList()->GetTopItem();
  EXPECT_FALSE(probe().conversion().overview().rowInView().userScrolled());
  stopBatch();
  ASSERT_TRUE(pumpUntil([&] { return !session->converting; }));
}

TEST_F(RowInViewTest, AScrollByHandLeavesTheViewToTheUser) {
  chooseMenu(ID_FILES_AT_ONCE_2);
  addLongList();
  startBatch();
  // The user drags the scroll bar back to the top as the batch begins.
  wxScrollWinEvent drag(wxEVT_SCROLLWIN_THUMBTRACK, 0, wxVERTICAL);
  drag.SetEventObject(fileList());
  fileList()->ProcessWindowEvent(drag);
  waitForTheHeldRowAlone();
  EXPECT_TRUE(probe().conversion().overview().rowInView().userScrolled());
  EXPECT_EQ(fileList()->GetTopItem(), 0);
  EXPECT_FALSE(rowVisible(kHeldRow));
  stopBatch();
  ASSERT_TRUE(pumpUntil([&] { return !session->converting; }));

  // The next batch follows its rows again.
  startBatch();
  EXPECT_FALSE(probe().conversion().overview().rowInView().userScrolled());
  ASSERT_TRUE(pumpUntil([&] { return runningRows() == std::vector<int>{kHeldRow}; }));
  EXPECT_TRUE(pumpUntil([&] { return rowVisible(kHeldRow); }));
  // The wheel turned over the rows counts as scrolling by hand too. The rows are drawn in the
  // list's taller child; the other one is its header.
  wxWindow* rows = nullptr;
  for (wxWindow* child : fileList()->GetChildren()) {
    if (!rows || child->GetSize().y > rows->GetSize().y) rows = child;
  }
  ASSERT_TRUE(rows);
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
  wheel.m_wheelRotation = -120;
  wheel.m_wheelDelta = 120;
  wheel.SetEventObject(rows);
  rows->ProcessWindowEvent(wheel);
  EXPECT_TRUE(probe().conversion().overview().rowInView().userScrolled());
  stopBatch();
  ASSERT_TRUE(pumpUntil([&] { return !session->converting; }));
}

TEST_F(MainWindowTest, TheDesktopNoticeFailsQuietlyWithoutANotificationService) {
  // The test display has no notification service: nothing may pop up or be reported.
  const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
  WxDesktopNotifier notifier(*window);
  notifier.notify(kPlainTitle, "2 files converted");
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
  EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace ui
