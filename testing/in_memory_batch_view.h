#pragma once
// The file list kept in memory, for tests of the batch worker and the progress monitor. It shows
// the batch's events as the window does: a finished row gets the finished text and loses its check
// box; a failed or stopped row keeps it and loses its output size.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    bool probePending = false;
    std::string inputPath;
    std::string addedFromFolder;
    std::optional<double> durationSeconds;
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
    details.probePending = row.probePending;
    details.inputPath = row.inputPath;
    details.addedFromFolder = row.addedFromFolder;
    details.durationSeconds = row.durationSeconds;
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

  void outputChosen(int index, const std::string& outputPath) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).outputPath = outputPath;
    startedRows_.push_back(index);
  }
  void progress(int index, const std::string& status,
                std::optional<std::uint64_t> outputSize) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).status = status;
    if (outputSize) rows_.at(index).outputSize = core::sizeText(*outputSize, "Kb");
  }
  void rowFinished(int index, std::uint64_t outputSize) override {
    std::lock_guard lock(mutex_);
    finishedRows_.push_back(index);
    Row& row = rows_.at(index);
    row.status = kFinishedText;
    row.checked = false;
    row.outputSize = core::sizeText(outputSize, "Kb");
  }
  void rowFailed(int index, const std::string& reason) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).status =
        reason.empty() ? core::kErrorStatus : std::string(core::kErrorStatus) + ": " + reason;
    rows_.at(index).outputSize.clear();
  }
  void rowSkipped(int index) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).status = core::kErrorStatus;
    rows_.at(index).checked = false;
  }
  void rowOutputExists(int index, const std::string& outputPath) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).status = kOutputExistsText;
    rows_.at(index).outputPath = outputPath;
    rows_.at(index).checked = false;
  }
  void rowStopped(int index) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).status = kStoppedText;
    rows_.at(index).outputSize.clear();
  }
  void batchEnded() override {
    std::lock_guard lock(mutex_);
    ++batchEnds_;
  }

 private:
  std::mutex mutex_;
  std::vector<Row> rows_;
  std::string presetName_ = "MP3 CD Quality(128 Kbps)";
  std::vector<int> finishedRows_;
  std::vector<int> startedRows_;
  int batchEnds_ = 0;
  int rowReads_ = 0;
};

}  // namespace testing_support
