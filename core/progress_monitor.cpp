#include "core/progress_monitor.h"

#include "core/encoder_output.h"
#include "core/media_probe.h"
#include "core/output_reservation.h"
#include "core/text.h"
#include "platform/files.h"

namespace core {

std::vector<BatchEvent> progressEvents(const std::vector<RunningRowOutput>& outputs) {
  std::vector<BatchEvent> events;
  for (const RunningRowOutput& running : outputs) {
    const std::string chunk = trim(running.latestOutput);
    if (chunk.empty()) continue;
    std::string status;
    const std::optional<double> elapsed = elapsedSecondsFromOutput(chunk);
    if (elapsed && running.durationSeconds) {
      status = progressText(*elapsed, static_cast<int>(*running.durationSeconds));
    } else if (elapsed) {
      // Without a length there is no percentage: how far the encoder has come instead.
      status = trim(durationText(*elapsed));
    }
    // The encoder writes the partial file beside the output until it has finished.
    events.push_back(BatchEvent::progress(running.row, status, elapsed,
                                          platform::fileSize(partialPathFor(running.outputPath))));
  }
  return events;
}

}  // namespace core
