#pragma once
// What a batch tells its fronts: one value for every kind of news, sent through one function
// (Publisher<BatchEvent>). Rows count from 0. Each front shows the kinds it cares for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/loudness.h"

namespace core {

enum class BatchEventKind {
  // The row's output path, chosen before its encoder starts, and again should the encoder have to
  // write under another name (another program took the chosen one).
  OutputChosen,
  // A running row's news: the status (a percentage, or empty when the latest encoder output held
  // none), the seconds the encoder has reached and the output's size once the file exists.
  Progress,
  // The row's output is complete under `outputPath`, `outputSize` bytes; `endedEarly` when the
  // source ended clearly before its stated length (a damaged file): converted, with a warning.
  // `note` says what the output lacks (a cover over the size limit), empty when nothing.
  // `loudness` is what was measured when ReplayGain was asked for.
  Converted,
  // The row failed and keeps its check; an empty reason means no encoder ran (the preset named
  // by the front is not in the catalogue). Its partial output is gone.
  Failed,
  // The probe found the row unreadable: skipped and unchecked.
  Skipped,
  // The row's output name stands on disk and the user chose to skip such rows: skipped and
  // unchecked, as a converted row is, since the user asked for nothing more of it.
  OutputExists,
  // The row was running when the user stopped the batch; it keeps its check, its partial output
  // is gone.
  Stopped,
  // No row runs any more and no further row starts; `counts` says how the rows ended, and
  // `albumNotes` what became of the ReplayGain album tags where they were not all written.
  Ended,
};

// How the rows of one batch ended.
struct BatchCounts {
  int converted = 0;
  int failed = 0;
  int skipped = 0;       // unreadable
  int outputExists = 0;  // skipped, as asked, because the output exists
  int stopped = 0;
  int endedEarly = 0;  // converted (and counted there), but short of the source's stated length
};

// Where a source ended that was clearly shorter than its stated length.
struct EarlyEnd {
  double reachedSeconds = 0;
  double durationSeconds = 0;
};

struct BatchEvent {
  BatchEventKind kind = BatchEventKind::Ended;
  int row = -1;            // -1 for Ended
  std::string outputPath;  // OutputChosen, OutputExists, Converted; the last name chosen otherwise
  std::uint64_t outputSize = 0;                 // Converted
  std::optional<std::uint64_t> partialSize;     // Progress: the output written so far
  std::optional<double> reachedSeconds;         // Progress
  std::string text;                             // Progress: the status; Failed: the reason
  BatchCounts counts;                           // Ended
  std::optional<EarlyEnd> endedEarly;           // Converted
  std::string note;                             // Converted
  std::optional<LoudnessMeasurement> loudness;  // Converted
  std::vector<std::string> albumNotes;          // Ended
  // Converted, when its source was to go to the Trash and stayed: why (the note says it too).
  std::string originalKept;

  static BatchEvent outputChosen(int row, std::string path) {
    BatchEvent event = about(BatchEventKind::OutputChosen, row);
    event.outputPath = std::move(path);
    return event;
  }
  static BatchEvent progress(int row, std::string status, std::optional<double> reachedSeconds,
                             std::optional<std::uint64_t> partialSize) {
    BatchEvent event = about(BatchEventKind::Progress, row);
    event.text = std::move(status);
    event.reachedSeconds = reachedSeconds;
    event.partialSize = partialSize;
    return event;
  }
  static BatchEvent converted(int row, std::string path, std::uint64_t size,
                              std::optional<EarlyEnd> endedEarly = std::nullopt,
                              std::string note = {},
                              std::optional<LoudnessMeasurement> loudness = std::nullopt) {
    BatchEvent event = about(BatchEventKind::Converted, row);
    event.outputPath = std::move(path);
    event.outputSize = size;
    event.endedEarly = endedEarly;
    event.note = std::move(note);
    event.loudness = loudness;
    return event;
  }
  static BatchEvent failed(int row, std::string path, std::string reason) {
    BatchEvent event = about(BatchEventKind::Failed, row);
    event.outputPath = std::move(path);
    event.text = std::move(reason);
    return event;
  }
  static BatchEvent skipped(int row) { return about(BatchEventKind::Skipped, row); }
  static BatchEvent outputExists(int row, std::string path) {
    BatchEvent event = about(BatchEventKind::OutputExists, row);
    event.outputPath = std::move(path);
    return event;
  }
  static BatchEvent stopped(int row, std::string path) {
    BatchEvent event = about(BatchEventKind::Stopped, row);
    event.outputPath = std::move(path);
    return event;
  }
  static BatchEvent ended(BatchCounts counts, std::vector<std::string> albumNotes = {}) {
    BatchEvent event = about(BatchEventKind::Ended, -1);
    event.counts = counts;
    event.albumNotes = std::move(albumNotes);
    return event;
  }

 private:
  static BatchEvent about(BatchEventKind kind, int row) {
    BatchEvent event;
    event.kind = kind;
    event.row = row;
    return event;
  }
};

}  // namespace core
