#pragma once
// The file list kept in memory, for tests of the batch worker and the progress monitor. It does
// what the window does with the worker's messages: a finished row gets the finished text and loses
// its check box; a stopped row gets the stop text.

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "core/batch_view.h"

namespace testing_support {

class InMemoryBatchView : public core::BatchView {
 public:
  static constexpr const char* kFinishedText = "Converted";
  static constexpr const char* kStoppedText = "Stopped";

  struct Row {
    bool checked = true;
    std::array<std::string, 6> cells;
  };

  // Adds a checked row as adding a file does.
  void addRow(const std::string& path, const std::string& duration) {
    std::lock_guard lock(mutex_);
    Row row;
    row.cells[core::kFileNameColumn] = path;
    row.cells[core::kTimeLengthColumn] = duration;
    row.cells[core::kProgressColumn] = "Ready";
    rows_.push_back(row);
  }
  void setPresetName(const std::string& name) {
    std::lock_guard lock(mutex_);
    presetName_ = name;
  }
  Row row(int index) {
    std::lock_guard lock(mutex_);
    return rows_.at(index);
  }
  std::string cell(int index, int column) { return row(index).cells[column]; }
  std::vector<int> finishedRows() {
    std::lock_guard lock(mutex_);
    return finishedRows_;
  }
  int batchEnds() {
    std::lock_guard lock(mutex_);
    return inputFieldsEnabled_;
  }
  bool idleControlsRestored() {
    std::lock_guard lock(mutex_);
    return inputFieldsEnabled_ > 0 && convertIcons_ == inputFieldsEnabled_ &&
           startLabels_ == inputFieldsEnabled_;
  }

  int rowCount() override {
    std::lock_guard lock(mutex_);
    return static_cast<int>(rows_.size());
  }
  bool isChecked(int index) override { return row(index).checked; }
  std::string cellText(int index, int column) override { return cell(index, column); }
  void setCellText(int index, int column, const std::string& text) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).cells[column] = text;
  }
  void uncheck(int index) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).checked = false;
  }
  std::string selectedPresetName() override {
    std::lock_guard lock(mutex_);
    return presetName_;
  }
  void enableInputFields() override {
    std::lock_guard lock(mutex_);
    ++inputFieldsEnabled_;
  }
  void showConvertIcon() override {
    std::lock_guard lock(mutex_);
    ++convertIcons_;
  }
  void showStartLabel() override {
    std::lock_guard lock(mutex_);
    ++startLabels_;
  }
  void postRowFinished(int rowNumber) override {
    std::lock_guard lock(mutex_);
    finishedRows_.push_back(rowNumber);
    if (rowNumber >= 1 && rowNumber <= static_cast<int>(rows_.size())) {
      rows_[rowNumber - 1].cells[core::kProgressColumn] = kFinishedText;
      rows_[rowNumber - 1].checked = false;
    }
  }
  void markRowStopped(int index) override {
    std::lock_guard lock(mutex_);
    rows_.at(index).cells[core::kProgressColumn] = kStoppedText;
  }

 private:
  std::mutex mutex_;
  std::vector<Row> rows_;
  std::string presetName_ = "MP3 CD Quality(128 Kbps)";
  std::vector<int> finishedRows_;
  int inputFieldsEnabled_ = 0;
  int convertIcons_ = 0;
  int startLabels_ = 0;
};

}  // namespace testing_support
