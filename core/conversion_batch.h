#pragma once
// The one batch engine of both fronts: a worker thread that takes up the checked rows of a file
// list in order and converts each with one run of the encoder, up to `filesAtOnce` rows at the
// same time, and tells its subscribers what happened as BatchEvents.
//
// The fronts differ in a few intended ways, which their BatchPolicy states:
// - the window's rows (their checks, the chosen preset) are read only as each row is taken up,
//   since the user may change them while earlier rows convert; the command line fixes its file
//   list and preset at the start;
// - the window skips a row the probe could not read; the command line reports it as failed;
// - the window frees the output name of a failed or stopped row for the rows after it; the command
//   line keeps every name it handed out, so its names depend only on the order of the inputs;
// - the command line hears of progress as the encoders write it; the window takes the latest
//   output on the beat of its own timer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/batch_event.h"
#include "core/batch_view.h"
#include "core/conversion_session.h"
#include "core/output_name_pattern.h"
#include "core/output_path.h"
#include "core/preset_catalogue.h"
#include "core/publisher.h"

namespace core {

struct BatchPolicy {
  enum class Reading { AsRowsAreTakenUp, AtStart };
  enum class UnreadableRow { Skipped, Failed };
  // When the row count and the preset are read (each row itself is read as it is taken up, since
  // its probe may answer only then).
  Reading reading = Reading::AsRowsAreTakenUp;
  UnreadableRow unreadableRow = UnreadableRow::Skipped;
  bool failedNamesAreFreed = true;
  bool progressAsOutputArrives = false;
};

inline constexpr BatchPolicy kWindowBatchPolicy{};
inline constexpr BatchPolicy kCommandLineBatchPolicy{
    .reading = BatchPolicy::Reading::AtStart,
    .unreadableRow = BatchPolicy::UnreadableRow::Failed,
    .failedNamesAreFreed = false,
    .progressAsOutputArrives = true,
};

struct BatchSettings {
  std::string encoderProgram;  // the program every row runs
  std::string outputFolder;    // ends with a separator
  int filesAtOnce = 1;         // how many rows convert at the same time
  // Rows added from a folder write below that folder's name and sub-folders in the output folder.
  bool keepFolderStructure = false;
  ExistingOutputPolicy ifOutputExists = ExistingOutputPolicy::Number;
  // How outputs are named: the default pattern is each input's own base name.
  NamePattern namePattern = {};
  bool safeNames = false;           // characters other systems refuse in a name become "_"
  bool lowerCaseExtension = false;  // ".mp3" rather than the catalogue's ".MP3"
  // A source without a cover of its own gets its folder's art (cover.jpg, ...) in the targets that
  // hold a cover.
  bool embedFolderArt = true;
  // Each row's output goes to its source's own folder instead of the output folder (the kept
  // folder structure has nothing to keep there); the naming and the if-exists rules are the same.
  bool besideSource = false;
  // A converted row's source goes to the Trash once its output stands complete under its name. A
  // source that cannot go stays, and the row's note says why; the row counts as converted.
  bool trashOriginals = false;
  // ReplayGain 2.0 tags: each row's track gain and peak (LoudnessOptions::writeReplayGain); once
  // the batch has ended, the rows added from one folder (BatchRow::addedFromFolder) that all
  // converted also get their album's gain and peak. An album with a row that did not convert, or
  // any album of a stopped batch, keeps track tags only, and the Ended event says so.
  bool writeReplayGain = false;
  // Each output normalised to -16 LUFS (LoudnessOptions::normalize).
  bool normalizeLoudness = false;
  MissingTagWords missingTagWords = {};  // what the pattern's fields give for a missing tag
};

// What the progress monitor reads of one running row.
struct RunningRowOutput {
  int row = 0;
  std::optional<double> durationSeconds;
  std::string outputPath;
  std::string latestOutput;  // the latest chunk of encoder output since the last read
};

class ConversionBatch {
 public:
  ConversionBatch(std::shared_ptr<ConversionSession> session, std::shared_ptr<BatchView> view,
                  std::span<const FormatPreset> catalogue, BatchPolicy policy = kWindowBatchPolicy);
  // A worker still running is left to end on its own.
  ~ConversionBatch();

  ConversionBatch(const ConversionBatch&) = delete;
  ConversionBatch& operator=(const ConversionBatch&) = delete;

  // What the batch tells its fronts, from its worker threads. A subscriber may stay subscribed
  // after this object has gone: a worker still finishing its rows keeps telling it.
  Publisher<BatchEvent>& events();

  // Sets `converting` and starts a worker. When the worker of a stopped batch is still finishing
  // its rows, the new one first waits for it, on its own thread: the caller never blocks.
  void start(BatchSettings settings);

  // The user's stop, from any thread: `converting` cleared and every running encoder stopped. The
  // worker removes their partial outputs, reports the rows stopped and ends the batch. A row whose
  // encoder fails after the stop (a terminal's Ctrl+C reaches the encoders too) counts as stopped.
  void stop();

  // The front has news of its rows (a probe has answered): a worker waiting for a row's probe
  // reads the row again.
  void rowsChanged();

  // The rows later batches convert with, as the front's presets changed. Refused (false) while a
  // worker runs.
  bool useCatalogue(std::span<const FormatPreset> catalogue);

  // Waits until no worker runs (tests and programs without a window).
  void waitUntilIdle();
  // True when no worker runs: every encoder has ended and its partial output is gone.
  bool isIdle() const;

  // The rows whose encoder has started and not yet ended, in list order.
  std::vector<int> runningRows() const;

  // For each running row that has had encoder output since the last call: that output (only the
  // latest chunk) and what the percentage and size need. Clears what it returns.
  std::vector<RunningRowOutput> takeRunningOutput();

  // What the workers share with this object; it outlives it while a worker still runs.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace core
