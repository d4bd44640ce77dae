#include "core/progress_monitor.h"

#include "core/encoder_output.h"
#include "core/output_reservation.h"
#include "core/text.h"
#include "platform/files.h"

namespace core {

void showProgress(const std::vector<RunningRowOutput>& outputs, BatchView& view) {
  for (const RunningRowOutput& running : outputs) {
    const std::string chunk = trim(running.latestOutput);
    if (chunk.empty()) continue;
    std::string status;
    if (std::optional<double> elapsed = elapsedSecondsFromOutput(chunk);
        elapsed && running.durationSeconds) {
      status = progressText(*elapsed, static_cast<int>(*running.durationSeconds));
    }
    // The encoder writes the partial file beside the output until it has finished.
    view.progress(running.row, status, platform::fileSize(partialPathFor(running.outputPath)));
  }
}

}  // namespace core
