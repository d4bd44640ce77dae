#include "core/conversion_batch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/encoder_command.h"
#include "core/encoder_output.h"
#include "in_memory_batch_view.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::InMemoryBatchView;
using testing_support::TemporaryFolder;

bool waitFor(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class ConversionBatchTest : public ::testing::Test {
 protected:
  ConversionBatchTest() { std::filesystem::create_directory(out()); }

  std::string out() const { return folder_.file("out"); }
  std::string outFile(const std::string& name) const { return out() + "/" + name; }

  // A row for the stand-in encoder, which reads its behaviour from the input file.
  void addFakeRow(const std::string& name, const std::string& behaviour = "") {
    std::string path = folder_.write(name, "duration=2\nsteps=3\ninterval_ms=5\n" + behaviour);
    view_->addRow(path, " 00:00:02");
  }

  void runBatch(const std::string& program = testing_support::fakeEncoder()) {
    batch_.start({program, out() + "/"});
    batch_.waitUntilIdle();
  }

  void expectIdle() {
    EXPECT_EQ(session_->converting, 0);
    EXPECT_EQ(session_->currentRow, 0);
    EXPECT_TRUE(view_->idleControlsRestored());
  }

  TemporaryFolder folder_;
  std::shared_ptr<ConversionSession> session_ = std::make_shared<ConversionSession>();
  std::shared_ptr<InMemoryBatchView> view_ = std::make_shared<InMemoryBatchView>();
  ConversionBatch batch_{session_, view_, presetCatalogue()};
};

TEST_F(ConversionBatchTest, NoCheckedRowEndsTheBatchAtOnce) {
  addFakeRow("a.fake");
  view_->uncheck(0);
  runBatch();
  expectIdle();
  EXPECT_TRUE(std::filesystem::is_empty(out()));
  EXPECT_EQ(view_->cell(0, kProgressColumn), "Ready");
  EXPECT_TRUE(view_->finishedRows().empty());
}

TEST_F(ConversionBatchTest, ConvertsCheckedRowsAndSkipsUnknownFormat) {
  addFakeRow("skipped.fake");
  view_->setCellText(0, kTimeLengthColumn, "Unknown format");
  addFakeRow("b.fake", "bytes_per_step=2048\n");
  runBatch();
  expectIdle();
  EXPECT_EQ(view_->cell(0, kProgressColumn), "ERROR");
  EXPECT_FALSE(view_->row(0).checked);
  EXPECT_EQ(view_->cell(0, kOutputColumn), "");
  EXPECT_EQ(view_->finishedRows(), std::vector<int>{2});
  EXPECT_EQ(view_->cell(1, kOutputColumn), outFile("b.MP3"));
  EXPECT_EQ(view_->cell(1, kFileSizeColumn), "6.00Kb");
  EXPECT_FALSE(view_->row(1).checked);
}

TEST_F(ConversionBatchTest, NeverOverwritesAnExistingOutput) {
  std::ofstream(outFile("a.MP3")) << "keep me";
  addFakeRow("a.wav");
  runBatch();
  EXPECT_EQ(view_->cell(0, kOutputColumn), outFile("a-1.MP3"));
  EXPECT_TRUE(std::filesystem::exists(outFile("a-1.MP3")));
  EXPECT_EQ(std::filesystem::file_size(outFile("a.MP3")), 7u);
}

TEST_F(ConversionBatchTest, FailedEncoderShowsItsReasonAndLeavesNoOutput) {
  addFakeRow("amr.fake",
             "exit=1\nreason=Default encoder for format amr (codec amr_nb) is probably disabled\n");
  addFakeRow("next.fake");
  runBatch();
  expectIdle();
  EXPECT_EQ(view_->cell(0, kProgressColumn),
            "ERROR: Default encoder for format amr (codec amr_nb) is probably disabled");
  EXPECT_TRUE(view_->row(0).checked);
  EXPECT_EQ(view_->cell(0, kFileSizeColumn), "");
  EXPECT_FALSE(std::filesystem::exists(outFile("amr.MP3")));
  EXPECT_EQ(view_->finishedRows(), std::vector<int>{2});
}

TEST_F(ConversionBatchTest, EncoderThatCannotStartIsAnError) {
  addFakeRow("a.fake");
  runBatch("/nonexistent/ffmpeg");
  EXPECT_EQ(view_->cell(0, kProgressColumn),
            "ERROR: ffmpeg was not found; install it with: apt install ffmpeg");
  EXPECT_TRUE(std::filesystem::is_empty(out()));
  EXPECT_TRUE(view_->row(0).checked);
  expectIdle();
}

TEST_F(ConversionBatchTest, PresetNameNotInTheCatalogueRunsNoEncoder) {
  addFakeRow("a.fake");
  view_->setPresetName("MP3 CD Quality");
  runBatch();
  EXPECT_EQ(view_->cell(0, kProgressColumn), "ERROR");
  EXPECT_EQ(view_->cell(0, kOutputColumn), "");
  EXPECT_TRUE(std::filesystem::is_empty(out()));
  expectIdle();
}

TEST_F(ConversionBatchTest, StopDuringTheThirdOfFiveRows) {
  for (std::string name : {"r1", "r2", "r3", "r4", "r5"}) {
    addFakeRow(name + ".fake", name == "r3" ? "hang=1\n" : "");
  }
  batch_.start({testing_support::fakeEncoder(), out() + "/"});
  ASSERT_TRUE(waitFor([&] {
    return session_->currentRow == 3 && session_->encoderProcessId != 0 &&
           std::filesystem::exists(outFile("r3.MP3"));
  }));
  batch_.stop();
  batch_.waitUntilIdle();
  expectIdle();

  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(view_->cell(2, kProgressColumn), InMemoryBatchView::kStoppedText);
  EXPECT_TRUE(view_->row(2).checked);
  EXPECT_EQ(view_->cell(2, kFileSizeColumn), "");
  EXPECT_FALSE(std::filesystem::exists(outFile("r3.MP3")));
  for (int row : {3, 4}) {
    EXPECT_TRUE(view_->row(row).checked);
    EXPECT_EQ(view_->cell(row, kProgressColumn), "Ready");
    EXPECT_EQ(view_->cell(row, kOutputColumn), "");
  }
}

TEST_F(ConversionBatchTest, NewStartWaitsForTheStoppedWorkerToFinishItsRow) {
  addFakeRow("slow.fake", "steps=10\ninterval_ms=30\n");
  addFakeRow("quick.fake");
  batch_.start({testing_support::fakeEncoder(), out() + "/"});
  ASSERT_TRUE(waitFor([&] { return session_->encoderProcessId != 0; }));
  // A stop that found no encoder to end: the worker goes on with its row.
  session_->converting = 0;
  batch_.start({testing_support::fakeEncoder(), out() + "/"});
  batch_.waitUntilIdle();

  expectIdle();
  EXPECT_EQ(view_->batchEnds(), 1);  // only the newer batch gives the controls back
  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{1, 2}));
  // Each row converted once: no numbered second output.
  std::vector<std::string> outputs;
  for (const auto& entry : std::filesystem::directory_iterator(out()))
    outputs.push_back(entry.path().filename());
  std::sort(outputs.begin(), outputs.end());
  EXPECT_EQ(outputs, (std::vector<std::string>{"quick.MP3", "slow.MP3"}));
}

TEST_F(ConversionBatchTest, RealEncoderConvertsTonesToMp3) {
  for (std::string name : {"first tone.wav", "second.tone.wav"}) {
    std::string path = folder_.file(name);
    ASSERT_TRUE(testing_support::generateTone(path, 1.5));
    view_->addRow(path, " 00:00:01");
  }
  runBatch(encoderProgram());
  expectIdle();
  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{1, 2}));
  int row = 0;
  for (std::string name : {"first tone.MP3", "second.tone.MP3"}) {
    std::string output = outFile(name);
    EXPECT_EQ(view_->cell(row, kOutputColumn), output);
    ASSERT_TRUE(std::filesystem::exists(output)) << output;
    EXPECT_EQ(view_->cell(row, kFileSizeColumn),
              sizeText(std::filesystem::file_size(output), "Kb"));
    EXPECT_EQ(testing_support::commandOutput(
                  "ffprobe -v error -show_entries stream=codec_name,bit_rate -of "
                  "default=noprint_wrappers=1:nokey=1 " +
                  testing_support::shellQuoted(output)),
              "mp3\n128000\n");
    ++row;
  }
}

}  // namespace
}  // namespace core
