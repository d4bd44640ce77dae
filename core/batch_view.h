#pragma once
// What a batch reads of a front's file list and what it tells the front, in the batch's own terms.
// Rows count from 0. Reads may wait for the front's thread and answer nothing once the front has
// gone (the batch then starts no further row). Events never wait: the front queues them and shows
// them in the order they were sent.

#include <cstdint>
#include <optional>
#include <string>

#include "core/source_facts.h"

namespace core {

// The status a front shows for a skipped or failed row; a failure adds ": " and the reason.
inline constexpr const char* kErrorStatus = "ERROR";

// What the batch needs of one row when it takes the row up.
struct BatchRow {
  bool checked = false;
  // The probe found no duration when the row was added: the row is skipped, whatever language the
  // front shows its texts in.
  bool unreadable = false;
  // The probe has not answered yet: the batch waits for it before it takes the row up.
  bool probePending = false;
  std::string inputPath;
  // The folder the user gave when the file was found inside it; empty for a file given by itself.
  std::string addedFromFolder;
  std::optional<double> durationSeconds;  // for the percentage; none when the probe gave none
  SourceFacts facts;                      // where the tags and covers lie
};

class BatchView {
 public:
  virtual ~BatchView() = default;

  // Reads.
  virtual std::optional<int> rowCount() = 0;
  virtual std::optional<BatchRow> row(int row) = 0;
  // The display name of the preset the user has chosen; read for every row taken up.
  virtual std::optional<std::string> selectedPresetName() = 0;

  // Events.
  // The row's output path, chosen before its encoder starts.
  virtual void outputChosen(int row, const std::string& outputPath) = 0;
  // The progress monitor's news of a running row: the status (a percentage, or empty when the
  // latest encoder output held none) and the output's size once the file exists.
  virtual void progress(int row, const std::string& status,
                        std::optional<std::uint64_t> outputSize) = 0;
  virtual void rowFinished(int row, std::uint64_t outputSize) = 0;
  // The row failed and keeps its check; an empty reason means no encoder ran (the preset named
  // by the front is not in the catalogue). Its partial output is gone.
  virtual void rowFailed(int row, const std::string& reason) = 0;
  // An unreadable row: skipped and unchecked.
  virtual void rowSkipped(int row) = 0;
  // The row's output name stands on disk and the user chose to skip such rows: skipped and
  // unchecked, as a finished row is, since the user asked for nothing more of it.
  virtual void rowOutputExists(int row, const std::string& outputPath) = 0;
  // The row was running when the user stopped the batch; it keeps its check, its partial output
  // is gone.
  virtual void rowStopped(int row) = 0;
  // No row runs any more and no further row starts.
  virtual void batchEnded() = 0;
};

}  // namespace core
