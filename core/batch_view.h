#pragma once
// What a batch reads of a front's file list, in the batch's own terms (what it tells the front is a
// BatchEvent). Rows count from 0. Reads may wait for the front's thread and answer nothing once the
// front has gone (the batch then starts no further row).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/source_facts.h"
#include "core/source_tags.h"

namespace core {

// The status a front shows for a skipped or failed row; a failure adds ": " and the reason.
inline constexpr const char* kErrorStatus = "ERROR";
// The duration a front shows for a file the probe read but whose length it could not state (a
// stream written to a pipe): the row converts, without a percentage.
inline constexpr const char* kUnknownDurationText = "N/A";

// What the batch needs of one row when it takes the row up.
struct BatchRow {
  bool checked = false;
  // The probe found no duration when the row was added: the row is skipped or fails, as the
  // batch's policy says, whatever language the front shows its texts in.
  bool unreadable = false;
  std::string unreadableReason;  // why, when the front knows
  // The probe has not answered yet: the batch waits for it before it takes the row up.
  bool probePending = false;
  std::string inputPath;
  // The folder the user gave when the file was found inside it; empty for a file given by itself.
  std::string addedFromFolder;
  std::optional<double> durationSeconds;  // for the percentage; none when the probe gave none
  SourceFacts facts;                      // where the tags and covers lie
  SourceTags tags;                        // what output names can be made of
};

class BatchView {
 public:
  virtual ~BatchView() = default;

  virtual std::optional<int> rowCount() = 0;
  virtual std::optional<BatchRow> row(int row) = 0;
  // The display name of the preset the user has chosen.
  virtual std::optional<std::string> selectedPresetName() = 0;
  // The input paths of the rows from `firstRow` on, in one read; none once the front has gone.
  virtual std::optional<std::vector<std::string>> inputPathsFrom(int firstRow) {
    std::optional<int> count = rowCount();
    if (!count) return std::nullopt;
    std::vector<std::string> paths;
    for (int at = firstRow; at < *count; ++at) {
      std::optional<BatchRow> details = row(at);
      if (!details) return std::nullopt;
      paths.push_back(details->inputPath);
    }
    return paths;
  }
};

}  // namespace core
