#pragma once
// The file list kept in memory, for tests of the batch engine and the progress monitor. It shows
// the batch's events as the window does: a finished row gets the finished text and loses its check
// box; a failed or stopped row keeps it and loses its output size.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/batch_event.h"
#include "core/batch_view.h"
#include "core/encoder_output.h"

namespace testing_support {

class InMemoryBatchView : public core::BatchView {
 public:
  static constexpr const char* kReadyText = "Ready";
  static constexpr const char* kFinishedText = "Converted";
  static constexpr const char* kStoppedText = "Stopped";
  static constexpr const char* kOutputExistsText = "Output exists";

  struct Row {
    bool checked = true;
    bool unreadable = false;
    std::string unreadableReason;
    bool probePending = false;
    std::string inputPath;
    std::string addedFromFolder;
    std::optional<double> durationSeconds;
    core::SourceTags tags;
    std::string status = kReadyText;
    std::string outputPath;
    std::string outputSize;  // as the list shows it, e.g. "6.00Kb"
  };

  // Adds a checked row as adding a file does.
  void addRow(const std::string& path, std::optional<double> durationSeconds) {
    std::lock_guard lock(mutex_);
    Row row;
    row.inputPath = path;
    row.durationSeconds = durationSeconds;
    row.unreadable = !durationSeconds.has_value();
    rows_.push_back(row);
  }
  void setPresetName(const std::string& name) {
    std::lock_guard lock(mutex_);
    presetName_ = name;
  }
  // A copy of the row, or a change to it through `change`.
  Row rowAt(int index) {
    std::lock_guard lock(mutex_);
    return rows_.at(index);
  }
  template <typename Change>
  void changeRow(int index, Change change) {
    std::lock_guard lock(mutex_);
    change(rows_.at(index));
  }
  std::vector<int> finishedRows() {
    std::lock_guard lock(mutex_);
    return finishedRows_;
  }
  int batchEnds() {
    std::lock_guard lock(mutex_);
    return batchEnds_;
  }
  // Rows whose output was chosen, in the order the batch chose them.
  std::vector<int> startedRows() {
    std::lock_guard lock(mutex_);
    return startedRows_;
  }

  std::optional<int> rowCount() override {
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
  }
  std::optional<core::BatchRow> row(int index) override {
    Row row = rowAt(index);
    {
      std::lock_guard lock(mutex_);
      ++rowReads_;
    }
    core::BatchRow details;
    details.checked = row.checked;
    details.unreadable = row.unreadable;
    details.unreadableReason = row.unreadableReason;
    details.probePending = row.probePending;
    details.inputPath = row.inputPath;
    details.addedFromFolder = row.addedFromFolder;
    details.durationSeconds = row.durationSeconds;
    details.tags = row.tags;
    return details;
  }
  // How often the batch has read a row.
  int rowReads() {
    std::lock_guard lock(mutex_);
    return rowReads_;
  }
  std::optional<std::string> selectedPresetName() override {
    std::lock_guard lock(mutex_);
    return presetName_;
  }

  // Shows one of the batch's events as the window would.
  void show(const core::BatchEvent& event) {
    std::lock_guard lock(mutex_);
    if (event.kind == core::BatchEventKind::Ended) {
      ++batchEnds_;
      lastCounts_ = event.counts;
      return;
    }
    Row& row = rows_.at(event.row);
    switch (event.kind) {
      case core::BatchEventKind::OutputChosen:
        row.outputPath = event.outputPath;
        startedRows_.push_back(event.row);
        break;
      case core::BatchEventKind::Progress:
        row.status = event.text;
        if (event.partialSize) row.outputSize = core::sizeText(*event.partialSize, "Kb");
        break;
      case core::BatchEventKind::Converted:
        finishedRows_.push_back(event.row);
        row.status = kFinishedText;
        row.checked = false;
        row.outputSize = core::sizeText(event.outputSize, "Kb");
        break;
      case core::BatchEventKind::Failed:
        row.status = event.text.empty() ? core::kErrorStatus
                                        : std::string(core::kErrorStatus) + ": " + event.text;
        row.outputSize.clear();
        break;
      case core::BatchEventKind::Skipped:
        row.status = core::kErrorStatus;
        row.checked = false;
        break;
      case core::BatchEventKind::OutputExists:
        row.status = kOutputExistsText;
        row.outputPath = event.outputPath;
        row.checked = false;
        break;
      case core::BatchEventKind::Stopped:
        row.status = kStoppedText;
        row.outputSize.clear();
        break;
      case core::BatchEventKind::Ended:
        break;
    }
  }
  core::BatchCounts lastCounts() {
    std::lock_guard lock(mutex_);
    return lastCounts_;
  }

 private:
  std::mutex mutex_;
  std::vector<Row> rows_;
  std::string presetName_ = "MP3 CD Quality(128 Kbps)";
  std::vector<int> finishedRows_;
  std::vector<int> startedRows_;
  int batchEnds_ = 0;
  core::BatchCounts lastCounts_;
  int rowReads_ = 0;
};

}  // namespace testing_support
