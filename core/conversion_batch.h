#pragma once
// A batch: a worker thread that takes up the checked rows of the file list in order and converts
// each with one run of the encoder, up to `filesAtOnce` rows at the same time.
//
// The per-file step (`convertFile`) is the one the command line's ParallelConversion runs too.
// The differences between the two fronts are intended:
// - the batch reads each row (its check, the chosen preset) only when it takes the row up, since
//   the user may change them while earlier rows convert; the command line fixes its file list and
//   preset at the start;
// - the batch skips a row the probe could not read; the command line reports it as failed;
// - the batch frees the output name of a failed or stopped row for the rows after it; the command
//   line keeps every name it handed out, so its names depend only on the order of the inputs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/batch_view.h"
#include "core/conversion_session.h"
#include "core/output_path.h"
#include "core/preset_catalogue.h"

namespace core {

struct BatchSettings {
  std::string encoderProgram;  // the program every row runs
  std::string outputFolder;    // ends with a separator
  int filesAtOnce = 1;         // how many rows convert at the same time
  // Rows added from a folder write below that folder's name and sub-folders in the output folder.
  bool keepFolderStructure = false;
  ExistingOutputPolicy ifOutputExists = ExistingOutputPolicy::Number;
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
                  std::span<const FormatPreset> catalogue);
  // A worker still running is left to end on its own.
  ~ConversionBatch();

  ConversionBatch(const ConversionBatch&) = delete;
  ConversionBatch& operator=(const ConversionBatch&) = delete;

  // Sets `converting` and starts a worker. When the worker of a stopped batch is still finishing
  // its rows, the new one first waits for it, on its own thread: the caller never blocks.
  void start(BatchSettings settings);

  // The user's stop: `converting` cleared and every running encoder stopped. The worker removes
  // their partial outputs, reports the rows stopped and ends the batch.
  void stop();

  // The front has news of its rows (a probe has answered): a worker waiting for a row's probe
  // reads the row again.
  void rowsChanged();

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
