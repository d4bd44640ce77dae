#include "ui/mainwindow/file_list_batch_view.h"

#include "appfiles/interface_texts.h"
#include "core/encoder_output.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

// Shown in the duration cell until the probe answers.
constexpr const char* kProbePendingText = "…";

std::string outputSizeText(std::uint64_t bytes) {
  return core::sizeText(bytes, "Kb");
}

}  // namespace

FileListBatchView::FileListBatchView(wxListCtrl& list, wxComboBox& formatList,
                                     const appfiles::ApplicationFiles& files,
                                     std::function<void()> batchEnded)
    : list_(list), formatList_(formatList), files_(files), batchEnded_(std::move(batchEnded)) {}

FileListBatchView::RowId FileListBatchView::appendRow(const std::string& path,
                                                      const std::string& sizeText) {
  const RowId id = nextId_++;
  records_[id].path = path;
  const long item = list_.InsertItem(list_.GetItemCount(), fromUtf8(path));
  list_.SetItem(item, kTimeLengthColumn, kProbePendingText);
  list_.SetItem(item, kProgressColumn, interfaceText(files_, appfiles::texts::kWaitingStatusText));
  list_.SetItem(item, kSizeColumn, fromUtf8(sizeText));
  list_.SetItemData(item, static_cast<wxUIntPtr>(id));
  list_.CheckItem(item, true);
  return id;
}

FileListBatchView::RowId FileListBatchView::appendPendingRow(const std::string& path,
                                                             const std::string& sizeText) {
  return appendRow(path, sizeText);
}

FileListBatchView::RowId FileListBatchView::appendProbedRow(const std::string& path,
                                                            const std::string& sizeText,
                                                            const core::MediaProbe& probe) {
  const RowId id = appendRow(path, sizeText);
  applyProbe(list_.GetItemCount() - 1, records_[id], probe);
  return id;
}

bool FileListBatchView::probeAnswered(RowId id, const core::MediaProbe& probe) {
  auto record = records_.find(id);
  if (record == records_.end()) return false;
  const long row = list_.FindItem(-1, static_cast<wxUIntPtr>(id));
  if (row < 0) return false;
  applyProbe(static_cast<int>(row), record->second, probe);
  return true;
}

void FileListBatchView::applyProbe(int row, RowRecord& record, const core::MediaProbe& probe) {
  record.probePending = false;
  record.durationSeconds = probe.durationSeconds;
  record.unreadable = !probe.durationSeconds.has_value();
  record.facts = probe.sourceFacts();
  const std::string noDuration =
      appfiles::readInterfaceText(files_, appfiles::texts::kNoDurationText);
  setCell(row, kTimeLengthColumn,
          record.unreadable ? noDuration : core::durationText(*probe.durationSeconds));
}

std::vector<FileListBatchView::RowId> FileListBatchView::rowIds() const {
  std::vector<RowId> ids;
  for (long item = 0; item < list_.GetItemCount(); ++item) ids.push_back(list_.GetItemData(item));
  return ids;
}

void FileListBatchView::removeRow(int row) {
  if (!isRow(row)) return;
  records_.erase(list_.GetItemData(row));
  list_.DeleteItem(row);
}

void FileListBatchView::removeAllRows() {
  records_.clear();
  list_.DeleteAllItems();
}

bool FileListBatchView::isRow(int row) const {
  return row >= 0 && row < list_.GetItemCount();
}

void FileListBatchView::setCell(int row, FileListColumn column, const std::string& text) {
  if (isRow(row)) list_.SetItem(row, column, fromUtf8(text));
}

std::string FileListBatchView::cell(int row, FileListColumn column) const {
  return toUtf8(list_.GetItemText(row, column));
}

std::optional<int> FileListBatchView::rowCount() {
  return list_.GetItemCount();
}

std::optional<core::BatchRow> FileListBatchView::row(int row) {
  if (!isRow(row)) return core::BatchRow{};
  const RowRecord& record = records_[list_.GetItemData(row)];
  core::BatchRow details;
  details.checked = list_.IsItemChecked(row);
  details.unreadable = record.unreadable;
  details.probePending = record.probePending;
  details.inputPath = record.path;
  // The percentage counts whole seconds of the duration the row shows.
  if (record.durationSeconds)
    details.durationSeconds =
        core::durationSecondsFromText(core::durationText(*record.durationSeconds));
  details.facts = record.facts;
  return details;
}

std::optional<std::string> FileListBatchView::selectedPresetName() {
  return toUtf8(formatList_.GetStringSelection());
}

void FileListBatchView::outputChosen(int row, const std::string& outputPath) {
  setCell(row, kOutputColumn, outputPath);
}

void FileListBatchView::progress(int row, const std::string& status,
                                 std::optional<std::uint64_t> outputSize) {
  if (outputSize) setCell(row, kFileSizeColumn, outputSizeText(*outputSize));
  setCell(row, kProgressColumn, status);
}

void FileListBatchView::rowFinished(int row, std::uint64_t outputSize) {
  if (!isRow(row)) return;
  setCell(row, kFileSizeColumn, outputSizeText(outputSize));
  setCell(row, kProgressColumn,
          appfiles::readInterfaceText(files_, appfiles::texts::kFinishedStatusText));
  list_.CheckItem(row, false);
}

// A failed or stopped row's output was removed, so neither its path nor its size stays.
void FileListBatchView::rowFailed(int row, const std::string& reason) {
  setCell(row, kOutputColumn, "");
  setCell(row, kFileSizeColumn, "");
  setCell(row, kProgressColumn,
          reason.empty() ? core::kErrorStatus : std::string(core::kErrorStatus) + ": " + reason);
}

void FileListBatchView::rowSkipped(int row) {
  setCell(row, kProgressColumn, core::kErrorStatus);
  if (isRow(row)) list_.CheckItem(row, false);
}

void FileListBatchView::rowStopped(int row) {
  setCell(row, kOutputColumn, "");
  setCell(row, kFileSizeColumn, "");
  setCell(row, kProgressColumn, appfiles::readInterfaceText(files_, appfiles::texts::kStoppedText));
}

void FileListBatchView::batchEnded() {
  batchEnded_();
}

}  // namespace ui
