#include "core/conversion_batch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "core/encoder_command.h"
#include "core/encoder_output.h"
#include "core/encoder_workers.h"
#include "core/output_reservation.h"
#include "in_memory_batch_view.h"
#include "platform/file_content.h"
#include "platform/paths.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::InMemoryBatchView;
using testing_support::TemporaryFolder;
using testing_support::waitFor;

// Every batch runs once with the stand-in started for each row, and once with the stand-in's
// worker taking the rows as jobs, as the real encoder worker takes them.
enum class Runs { ProgramPerRow, Workers };

class ConversionBatchTest : public ::testing::TestWithParam<Runs> {
 protected:
  ConversionBatchTest() {
    std::filesystem::create_directory(out());
    if (GetParam() == Runs::Workers) {
      useEncoderWorkers(WorkerSetup{{testing_support::fakeEncoder(), "--worker"},
                                    testing_support::fakeEncoder(),
                                    [](const std::vector<std::string>&) { return true; }});
    }
  }
  ~ConversionBatchTest() override {
    batch_.waitUntilIdle();
    useEncoderWorkers(programWorkerSetup());
  }

  std::string out() const { return platform::withTrailingSeparator(folder_.file("out")); }
  std::string outFile(const std::string& name) const { return out() + name; }

  // A row for the stand-in encoder, which reads its behaviour from the input file.
  void addFakeRow(const std::string& name, const std::string& behaviour = "") {
    std::string path = folder_.write(name, "duration=2\nsteps=3\ninterval_ms=5\n" + behaviour);
    view_->addRow(path, 2.0);
  }

  void runBatch(const std::string& program = testing_support::fakeEncoder(), int filesAtOnce = 1) {
    batch_.start({program, out(), filesAtOnce});
    batch_.waitUntilIdle();
  }

  void expectIdle() {
    EXPECT_FALSE(session_->converting);
    EXPECT_TRUE(batch_.runningRows().empty());
    EXPECT_EQ(view_->batchEnds(), 1);
  }

  std::vector<std::string> outputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out()))
      names.push_back(testing_support::pathText(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryFolder folder_;
  std::shared_ptr<ConversionSession> session_ = std::make_shared<ConversionSession>();
  std::shared_ptr<InMemoryBatchView> view_ = std::make_shared<InMemoryBatchView>();
  ConversionBatch batch_{session_, view_, presetCatalogue()};
  Subscription shown_ =
      batch_.events().subscribe([view = view_](const BatchEvent& event) { view->show(event); });
};

TEST_P(ConversionBatchTest, NoCheckedRowEndsTheBatchAtOnce) {
  addFakeRow("a.fake");
  view_->changeRow(0, [](auto& row) { row.checked = false; });
  runBatch();
  expectIdle();
  EXPECT_TRUE(std::filesystem::is_empty(out()));
  EXPECT_EQ(view_->rowAt(0).status, InMemoryBatchView::kReadyText);
  EXPECT_TRUE(view_->finishedRows().empty());
}

TEST_P(ConversionBatchTest, ConvertsCheckedRowsAndSkipsUnreadableOnes) {
  addFakeRow("skipped.fake");
  view_->changeRow(0, [](auto& row) { row.unreadable = true; });
  addFakeRow("b.fake", "bytes_per_step=2048\n");
  runBatch();
  expectIdle();
  EXPECT_EQ(view_->rowAt(0).status, "ERROR");
  EXPECT_FALSE(view_->rowAt(0).checked);
  EXPECT_EQ(view_->rowAt(0).outputPath, "");
  EXPECT_EQ(view_->finishedRows(), std::vector<int>{1});
  EXPECT_EQ(view_->rowAt(1).outputPath, outFile("b.MP3"));
  EXPECT_EQ(view_->rowAt(1).outputSize, "6.00Kb");
  EXPECT_FALSE(view_->rowAt(1).checked);
}

TEST_P(ConversionBatchTest, NeverOverwritesAnExistingOutput) {
  std::ofstream(outFile("a.MP3")) << "keep me";
  addFakeRow("a.wav");
  runBatch();
  EXPECT_EQ(view_->rowAt(0).outputPath, outFile("a-1.MP3"));
  EXPECT_TRUE(std::filesystem::exists(outFile("a-1.MP3")));
  EXPECT_EQ(std::filesystem::file_size(outFile("a.MP3")), 7u);
}

TEST_P(ConversionBatchTest, OverwriteSparesTheFileOfARowFurtherDown) {
  // The list is read row by row, yet the second row's input, standing where the first row's
  // output would go, is never replaced before that row reads it.
  std::filesystem::create_directory(folder_.file("b"));
  addFakeRow("b/x.wav");
  const std::string input = outFile("x.MP3");
  std::ofstream(input) << "duration=2\nsteps=3\ninterval_ms=5\n";
  view_->addRow(input, 2.0);
  const std::string before = platform::readFileContent(input).value_or("");
  batch_.start({testing_support::fakeEncoder(), out(), 1, false, ExistingOutputPolicy::Overwrite});
  batch_.waitUntilIdle();
  EXPECT_EQ(platform::readFileContent(input), before);
  EXPECT_EQ(view_->rowAt(0).outputPath, outFile("x-1.MP3"));
  EXPECT_EQ(view_->rowAt(1).outputPath, outFile("x-2.MP3"));
}

TEST_P(ConversionBatchTest, NamesOutputsByTheirTagsInFoldersItMakes) {
  const SourceTags song = {
      {"artist", "Nina"}, {"album", "Blue"}, {"track", "3/12"}, {"title", "Lilac: Wine"}};
  for (const char* name : {"a.fake", "b.fake", "c.fake"}) addFakeRow(name);
  // Two sources that map to one name are numbered like any name taken.
  view_->changeRow(0, [&](auto& row) { row.tags = song; });
  view_->changeRow(1, [&](auto& row) { row.tags = song; });
  view_->changeRow(2, [](auto& row) { row.tags = {{"artist", "../.."}}; });
  BatchSettings settings{testing_support::fakeEncoder(), out()};
  settings.namePattern = *NamePattern::parse("{artist}/{album}/{track:02} - {title}").pattern;
  settings.safeNames = true;
  settings.lowerCaseExtension = true;
  batch_.start(settings);
  batch_.waitUntilIdle();
  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{0, 1, 2}));
  using testing_support::slashed;
  const std::string album = slashed(out()) + "Nina/Blue/";
  EXPECT_EQ(slashed(view_->rowAt(0).outputPath), album + "03 - Lilac_ Wine.mp3");
  EXPECT_EQ(slashed(view_->rowAt(1).outputPath), album + "03 - Lilac_ Wine-1.mp3");
  // Safe names end no folder with a dot.
  EXPECT_EQ(slashed(view_->rowAt(2).outputPath), slashed(out()) + "..___/Unknown Album/00 - c.mp3");
  for (int row : {0, 1, 2}) EXPECT_TRUE(std::filesystem::exists(view_->rowAt(row).outputPath));
}

// Another program creates a file under the first name chosen, before that row's encoder starts;
// then a row fails and a third row has the failed row's base name. Under the window's policy the
// failed name is free again; under the command line's, names follow the order of the inputs only.
struct ReservationCase {
  BatchPolicy policy;
  std::string thirdOutput;
};

// What a batch under a policy of the test's choice works with: an output folder and a list.
struct BatchParts {
  BatchParts() { std::filesystem::create_directory(out); }

  TemporaryFolder folder;
  std::string out = platform::withTrailingSeparator(folder.file("out"));
  std::shared_ptr<ConversionSession> session = std::make_shared<ConversionSession>();
  std::shared_ptr<InMemoryBatchView> view = std::make_shared<InMemoryBatchView>();
};

class ConversionBatchReservation : public ::testing::TestWithParam<ReservationCase> {};

TEST_P(ConversionBatchReservation, NameTakenBeforeTheEncoderStartsIsLeftAlone) {
  BatchParts parts;
  auto& [folder, out, session, view] = parts;
  std::filesystem::create_directory(folder.file("b"));
  std::string steps = "duration=2\nsteps=3\ninterval_ms=5\n";
  view->addRow(folder.write("a.fake", steps), 2.0);
  view->addRow(folder.write("f.fake", steps + "exit=1\nreason=broken input\n"), 2.0);
  view->addRow(folder.write("b/f.fake", steps), 2.0);
  ConversionBatch batch{session, view, presetCatalogue(), GetParam().policy};
  std::string taken;
  Subscription anotherProgram = batch.events().subscribe([&](const BatchEvent& event) {
    if (event.kind != BatchEventKind::OutputChosen || !taken.empty()) return;
    taken = event.outputPath;
    std::ofstream(taken) << "another program's";
  });
  Subscription shown =
      batch.events().subscribe([&](const BatchEvent& event) { view->show(event); });
  batch.start({testing_support::fakeEncoder(), out, 1});
  batch.waitUntilIdle();

  EXPECT_EQ(view->rowAt(0).outputPath, out + "a-1.MP3");
  EXPECT_EQ(view->rowAt(0).status, InMemoryBatchView::kFinishedText);
  EXPECT_EQ(platform::readFileContent(out + "a.MP3"), "another program's");
  EXPECT_EQ(view->rowAt(1).status, "ERROR: broken input");
  EXPECT_EQ(view->rowAt(2).outputPath, out + GetParam().thirdOutput);
  EXPECT_EQ(view->rowAt(2).status, InMemoryBatchView::kFinishedText);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out))
    names.push_back(testing_support::pathText(entry.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a-1.MP3", "a.MP3", GetParam().thirdOutput}));
  const BatchCounts counts = view->lastCounts();
  EXPECT_EQ(counts.converted, 2);
  EXPECT_EQ(counts.failed, 1);
}

INSTANTIATE_TEST_SUITE_P(Policies, ConversionBatchReservation,
                         ::testing::Values(ReservationCase{kWindowBatchPolicy, "f.MP3"},
                                           ReservationCase{kCommandLineBatchPolicy, "f-1.MP3"}));

TEST_P(ConversionBatchTest, FailedEncoderShowsItsReasonAndLeavesNoOutput) {
  addFakeRow("amr.fake",
             "exit=1\nreason=Default encoder for format amr (codec amr_nb) is probably disabled\n");
  addFakeRow("next.fake");
  runBatch();
  expectIdle();
  EXPECT_EQ(view_->rowAt(0).status,
            "ERROR: Default encoder for format amr (codec amr_nb) is probably disabled");
  EXPECT_TRUE(view_->rowAt(0).checked);
  EXPECT_EQ(view_->rowAt(0).outputSize, "");
  EXPECT_FALSE(std::filesystem::exists(outFile("amr.MP3")));
  EXPECT_EQ(view_->finishedRows(), std::vector<int>{1});
}

TEST_P(ConversionBatchTest, BesideSourceWinsOverTheStructureAndOnlyConvertedSourcesAreTrashed) {
  testing_support::TemporaryHome home;
  std::filesystem::create_directories(folder_.file("one"));
  std::filesystem::create_directories(folder_.file("two"));
  addFakeRow("one/a.fake");
  addFakeRow("two/b.fake", "exit=1\nreason=Error while decoding\n");
  for (int row : {0, 1})
    view_->changeRow(row, [this](auto& added) { added.addedFromFolder = folder_.path(); });
  std::vector<std::string> notes;
  std::vector<std::string> kept;
  Subscription noted = batch_.events().subscribe([&notes, &kept](const BatchEvent& event) {
    if (event.kind != BatchEventKind::Converted) return;
    notes.push_back(event.note);
    kept.push_back(event.originalKept);
  });
  BatchSettings settings{testing_support::fakeEncoder(), out(), 1, true};
  settings.besideSource = true;
  settings.trashOriginals = true;
  batch_.start(settings);
  batch_.waitUntilIdle();

  EXPECT_EQ(view_->rowAt(0).outputPath, folder_.file("one/a.MP3"));
  EXPECT_TRUE(std::filesystem::is_empty(out()));
  EXPECT_EQ(testing_support::fileNamesIn(folder_.file("one")), std::set<std::string>{"a.MP3"});
  EXPECT_EQ(testing_support::fileNamesIn(folder_.file("two")), std::set<std::string>{"b.fake"});
  EXPECT_EQ(notes, std::vector<std::string>{""});
#ifndef _WIN32
  // Where it went, and how it fails, is the freedesktop Trash's (Windows' Recycle Bin keeps its
  // own).
  const std::string trash = home.path() + "/.local/share/Trash/files";
  EXPECT_EQ(testing_support::fileNamesIn(trash), std::set<std::string>{"a.fake"});

  // A source that cannot go stays, converted all the same, and its note says why.
  addFakeRow("two/c.fake");
  const std::string notAFolder = folder_.write("data", "");
  testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", notAFolder);
  batch_.start(settings);
  batch_.waitUntilIdle();
  EXPECT_EQ(view_->rowAt(2).status, InMemoryBatchView::kFinishedText);
  EXPECT_TRUE(std::filesystem::exists(folder_.file("two/c.fake")));
  EXPECT_TRUE(std::filesystem::exists(folder_.file("two/c.MP3")));
  const std::string why = "cannot make the folder " + notAFolder + "/Trash: Not a directory";
  EXPECT_EQ(notes, (std::vector<std::string>{"", "original kept: " + why}));
  EXPECT_EQ(kept, (std::vector<std::string>{"", why}));
#endif
}

TEST_P(ConversionBatchTest, EncoderThatCannotStartIsAnError) {
  addFakeRow("a.fake");
  runBatch("/nonexistent/ffmpeg");
  EXPECT_EQ(view_->rowAt(0).status,
            "ERROR: ffmpeg was not found; install it with: apt install ffmpeg");
  EXPECT_TRUE(std::filesystem::is_empty(out()));
  EXPECT_TRUE(view_->rowAt(0).checked);
  expectIdle();
}

TEST_P(ConversionBatchTest, PresetNameNotInTheCatalogueRunsNoEncoder) {
  addFakeRow("a.fake");
  view_->setPresetName("MP3 CD Quality");
  runBatch();
  EXPECT_EQ(view_->rowAt(0).status, "ERROR");
  EXPECT_EQ(view_->rowAt(0).outputPath, "");
  EXPECT_TRUE(std::filesystem::is_empty(out()));
  expectIdle();
}

TEST_P(ConversionBatchTest, StopDuringTheThirdOfFiveRows) {
  for (std::string name : {"r1", "r2", "r3", "r4", "r5"}) {
    addFakeRow(name + ".fake", name == "r3" ? "hang=1\n" : "");
  }
  batch_.start({testing_support::fakeEncoder(), out()});
  ASSERT_TRUE(waitFor([&] {
    return batch_.runningRows() == std::vector<int>{2} &&
           std::filesystem::exists(partialPathFor(outFile("r3.MP3")));
  }));
  batch_.stop();
  batch_.waitUntilIdle();
  expectIdle();

  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(view_->rowAt(2).status, InMemoryBatchView::kStoppedText);
  EXPECT_TRUE(view_->rowAt(2).checked);
  EXPECT_EQ(view_->rowAt(2).outputSize, "");
  EXPECT_FALSE(std::filesystem::exists(outFile("r3.MP3")));
  for (int row : {3, 4}) {
    EXPECT_TRUE(view_->rowAt(row).checked);
    EXPECT_EQ(view_->rowAt(row).status, InMemoryBatchView::kReadyText);
    EXPECT_EQ(view_->rowAt(row).outputPath, "");
  }
}

TEST_P(ConversionBatchTest, NewStartWaitsForTheStoppedWorkerToFinishItsRow) {
  addFakeRow("slow.fake", "steps=10\ninterval_ms=30\n");
  addFakeRow("quick.fake");
  batch_.start({testing_support::fakeEncoder(), out()});
  ASSERT_TRUE(waitFor([&] { return !batch_.runningRows().empty(); }));
  // A stop that found no encoder to end: the worker goes on with its row.
  session_->converting = false;
  batch_.start({testing_support::fakeEncoder(), out()});
  batch_.waitUntilIdle();

  expectIdle();
  EXPECT_EQ(view_->batchEnds(), 1);  // only the newer batch gives the controls back
  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{0, 1}));
  // Each row converted once: no numbered second output.
  EXPECT_EQ(outputFiles(), (std::vector<std::string>{"quick.MP3", "slow.MP3"}));
}

TEST_P(ConversionBatchTest, RealEncoderConvertsTonesToMp3) {
  for (std::string name : {"first tone.wav", "second.tone.wav"}) {
    std::string path = folder_.file(name);
    ASSERT_TRUE(testing_support::generateTone(path, 1.5));
    view_->addRow(path, 1.0);
  }
  runBatch(encoderProgram());
  expectIdle();
  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{0, 1}));
  int row = 0;
  for (std::string name : {"first tone.MP3", "second.tone.MP3"}) {
    std::string output = outFile(name);
    EXPECT_EQ(view_->rowAt(row).outputPath, output);
    ASSERT_TRUE(std::filesystem::exists(output)) << output;
    EXPECT_EQ(view_->rowAt(row).outputSize, sizeText(std::filesystem::file_size(output), "Kb"));
    EXPECT_EQ(testing_support::commandOutput(
                  "ffprobe -v error -show_entries stream=codec_name,bit_rate -of "
                  "default=noprint_wrappers=1:nokey=1 " +
                  testing_support::shellQuoted(output)),
              "mp3\n128000\n");
    ++row;
  }
}

// The progress monitor takes each running encoder's latest output once, and nothing once the
// user has stopped.
TEST_P(ConversionBatchTest, RunningOutputIsTakenOnce) {
  addFakeRow("a.fake", "steps=3\nhang=1\n");
  batch_.start({testing_support::fakeEncoder(), out()});
  RunningRowOutput last;
  ASSERT_TRUE(waitFor([&] {
    for (RunningRowOutput& output : batch_.takeRunningOutput()) last = output;
    return last.latestOutput.find("time=00:00:02.00") != std::string::npos;
  }));
  EXPECT_EQ(last.row, 0);
  EXPECT_EQ(last.outputPath, outFile("a.MP3"));
  EXPECT_EQ(last.durationSeconds, 2.0);
  EXPECT_TRUE(batch_.takeRunningOutput().empty());
  batch_.stop();
  EXPECT_TRUE(batch_.takeRunningOutput().empty());
  batch_.waitUntilIdle();
}

// A row whose probe has not answered is not taken up before it answers, and the rows after it
// wait too, so the list order holds.
TEST_P(ConversionBatchTest, WaitsForAPendingProbeInListOrder) {
  addFakeRow("first.fake");
  addFakeRow("second.fake");
  view_->changeRow(0, [](auto& row) { row.probePending = true; });
  batch_.start({testing_support::fakeEncoder(), out()});
  ASSERT_TRUE(waitFor([&] { return view_->rowReads() >= 1; }));
  EXPECT_TRUE(view_->startedRows().empty());
  view_->changeRow(0, [](auto& row) { row.probePending = false; });
  batch_.rowsChanged();
  batch_.waitUntilIdle();
  expectIdle();
  EXPECT_EQ(view_->startedRows(), (std::vector<int>{0, 1}));
}

TEST_P(ConversionBatchTest, StopWhileWaitingForAProbeEndsTheBatch) {
  addFakeRow("first.fake");
  view_->changeRow(0, [](auto& row) { row.probePending = true; });
  batch_.start({testing_support::fakeEncoder(), out()});
  ASSERT_TRUE(waitFor([&] { return view_->rowReads() >= 1; }));
  batch_.stop();
  batch_.waitUntilIdle();
  expectIdle();
  EXPECT_TRUE(view_->startedRows().empty());
}

// Several files at once: rows start in list order, two run side by side, a failure stays with its
// row, and two inputs with one name get two outputs.
TEST_P(ConversionBatchTest, TwoFilesAtOnce) {
  std::filesystem::create_directory(folder_.file("other"));
  // The first row runs for two seconds; the others pass through the second slot meanwhile.
  addFakeRow("a.fake", "steps=100\ninterval_ms=20\n");
  addFakeRow("fails.fake", "exit=1\nreason=broken input\n");
  addFakeRow("a.fake.other");
  view_->addRow(folder_.write("other/a.fake", "duration=2\nsteps=3\ninterval_ms=5\n"), 2.0);
  runBatch(testing_support::fakeEncoder(), 2);
  expectIdle();

  EXPECT_EQ(view_->startedRows(), (std::vector<int>{0, 1, 2, 3}));
  // Row 2 ends while row 0 still runs beside it; how row 3 and row 0 end against each other
  // depends on how busy the machine is.
  const std::vector<int> finished = view_->finishedRows();
  ASSERT_EQ(finished.size(), 3u);
  EXPECT_EQ(finished.front(), 2);
  EXPECT_EQ(std::set<int>(finished.begin(), finished.end()), (std::set<int>{0, 2, 3}));
  EXPECT_EQ(view_->rowAt(1).status, "ERROR: broken input");
  EXPECT_TRUE(view_->rowAt(1).checked);
  for (int row : {0, 2, 3}) EXPECT_EQ(view_->rowAt(row).status, InMemoryBatchView::kFinishedText);
  EXPECT_EQ(view_->rowAt(0).outputPath, outFile("a.MP3"));
  EXPECT_EQ(view_->rowAt(3).outputPath, outFile("a-1.MP3"));
  EXPECT_EQ(outputFiles(), (std::vector<std::string>{"a-1.MP3", "a.MP3", "a.fake.MP3"}));
}

// A decoder that crashes ends its encoder, or its worker, and fails that row only. The worker of
// the rows before it took them one after another; a new one takes the rows after it.
TEST_P(ConversionBatchTest, AnEncoderThatCrashesFailsOnlyItsRow) {
  for (std::string name : {"r0", "r1", "r2", "r3"})
    addFakeRow(name + ".fake", "pid_file=" + folder_.file(name + ".pid") + "\n" +
                                   (name == "r1" ? "signal=11\n" : ""));
  runBatch();
  expectIdle();
#ifdef _WIN32
  // No signals there: the crashed stand-in ends with an exit code, and its row says its last line.
  EXPECT_TRUE(view_->rowAt(1).status.starts_with("ERROR: ")) << view_->rowAt(1).status;
#else
  EXPECT_EQ(view_->rowAt(1).status, "ERROR: the encoder was ended by signal 11");
#endif
  EXPECT_FALSE(std::filesystem::exists(outFile("r1.MP3")));
  EXPECT_EQ(view_->finishedRows(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(outputFiles(), (std::vector<std::string>{"r0.MP3", "r2.MP3", "r3.MP3"}));
  auto process = [&](const std::string& name) {
    return platform::readFileContent(folder_.file(name + ".pid")).value_or("");
  };
  const bool sameBeforeTheCrash = process("r0") == process("r1");
  const bool sameAfterIt = process("r2") == process("r3");
  EXPECT_EQ(sameBeforeTheCrash, GetParam() == Runs::Workers);
  EXPECT_EQ(sameAfterIt, GetParam() == Runs::Workers);
  EXPECT_NE(process("r1"), process("r2"));
}

INSTANTIATE_TEST_SUITE_P(ProgramOrWorkers, ConversionBatchTest,
                         ::testing::Values(Runs::ProgramPerRow, Runs::Workers),
                         [](const auto& info) {
                           return info.param == Runs::Workers ? "Workers" : "ProgramPerRow";
                         });

// The command line's policy: an unreadable row fails with the reason its front gave, the preset
// chosen at the start holds for every row, progress comes as the encoder writes it, and the end
// counts every row.
TEST(ConversionBatchCommandLinePolicy, FailsUnreadableRowsAndReportsProgressAsItComes) {
  BatchParts parts;
  auto& [folder, out, session, view] = parts;
  view->addRow(folder.write("a.fake", "duration=4\nsteps=4\ninterval_ms=5\n"), 4.0);
  view->addRow(folder.write("unreadable.fake", ""), std::nullopt);
  view->changeRow(1, [](auto& row) { row.unreadableReason = "Invalid data found"; });
  ConversionBatch batch{session, view, presetCatalogue(), kCommandLineBatchPolicy};
  std::vector<std::string> percents;
  Subscription shown = batch.events().subscribe([&](const BatchEvent& event) {
    if (event.kind == BatchEventKind::OutputChosen) view->setPresetName("not a preset");
    if (event.kind == BatchEventKind::Progress) percents.push_back(event.text);
    view->show(event);
  });
  batch.start({testing_support::fakeEncoder(), out, 1});
  batch.waitUntilIdle();

  EXPECT_EQ(view->rowAt(0).status, InMemoryBatchView::kFinishedText);
  EXPECT_EQ(view->rowAt(1).status, "ERROR: Invalid data found");
  EXPECT_TRUE(view->rowAt(1).checked);
  // Output read in one chunk may hold several progress lines: each percentage is new, and the
  // last one is the whole.
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), "100.00%");
  EXPECT_EQ(std::set<std::string>(percents.begin(), percents.end()).size(), percents.size());
  const BatchCounts counts = view->lastCounts();
  EXPECT_EQ(counts.converted, 1);
  EXPECT_EQ(counts.failed, 1);
  EXPECT_EQ(counts.skipped, 0);
}

TEST_P(ConversionBatchTest, StopWithTwoRowsRunningStopsBoth) {
  for (std::string name : {"r1", "r2", "r3"}) addFakeRow(name + ".fake", "hang=1\n");
  batch_.start({testing_support::fakeEncoder(), out(), 2});
  ASSERT_TRUE(waitFor([&] {
    return batch_.runningRows() == std::vector<int>{0, 1} &&
           std::filesystem::exists(partialPathFor(outFile("r1.MP3"))) &&
           std::filesystem::exists(partialPathFor(outFile("r2.MP3")));
  }));
  batch_.stop();
  batch_.waitUntilIdle();
  expectIdle();
  for (int row : {0, 1}) {
    EXPECT_EQ(view_->rowAt(row).status, InMemoryBatchView::kStoppedText);
    EXPECT_TRUE(view_->rowAt(row).checked);
  }
  EXPECT_EQ(view_->rowAt(2).status, InMemoryBatchView::kReadyText);
  EXPECT_TRUE(std::filesystem::is_empty(out()));
}

}  // namespace
}  // namespace core
