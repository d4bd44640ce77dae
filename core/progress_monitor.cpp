#include "core/progress_monitor.h"

#include "core/encoder_output.h"
#include "core/output_reservation.h"
#include "platform/files.h"

namespace core {

void updateProgress(ConversionSession& session, BatchView& view) {
  bool hasOutput = session.trimLatestOutput();
  if (session.converting == 0 || !hasOutput) return;
  std::string chunk = session.latestOutput();
  int row = session.currentRow - 1;
  if (row >= 0) {
    std::string status;
    if (std::optional<double> elapsed = elapsedSecondsFromOutput(chunk)) {
      std::string duration = view.cellText(row, kTimeLengthColumn);
      if (duration != kUnknownFormat) {
        status = progressText(*elapsed, durationSecondsFromText(duration));
      }
    }
    // The encoder writes the partial file beside the output until it has finished.
    std::string output = view.cellText(row, kOutputColumn);
    if (std::optional<std::uint64_t> size = platform::fileSize(partialPathFor(output))) {
      view.setCellText(row, kFileSizeColumn, sizeText(*size, "Kb"));
    }
    view.setCellText(row, kProgressColumn, status);
  }
  session.clearLatestOutput();
}

}  // namespace core
