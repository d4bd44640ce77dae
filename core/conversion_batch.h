#pragma once
// A batch: the worker thread that converts the checked rows of the file list one after another,
// each with one run of the encoder.

#include <memory>
#include <string>

#include "core/batch_view.h"
#include "core/conversion_session.h"
#include "core/preset_catalogue.h"

namespace core {

struct BatchSettings {
  std::string encoderProgram;  // the program every row runs
  std::string outputFolder;    // ends with a separator
};

// The status of a row skipped or failed; a failure adds ": " and the encoder's reason.
inline constexpr const char* kErrorStatus = "ERROR";

class ConversionBatch {
 public:
  ConversionBatch(std::shared_ptr<ConversionSession> session, std::shared_ptr<BatchView> view,
                  const PresetCatalogue& catalogue);
  // A worker still running is left to end on its own.
  ~ConversionBatch();

  ConversionBatch(const ConversionBatch&) = delete;
  ConversionBatch& operator=(const ConversionBatch&) = delete;

  // Sets `converting` and starts a worker. When the worker of a stopped batch is still finishing
  // its row, the new one first waits for it, on its own thread: the caller never blocks.
  void start(BatchSettings settings);

  // The user's stop: `converting` cleared and the running encoder stopped. The worker removes the
  // row's partial output, marks the row stopped and ends the batch.
  void stop();

  // Waits until no worker runs (tests and programs without a window).
  void waitUntilIdle();

  // What the workers share with this object; it outlives it while a worker still runs.
  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace core
