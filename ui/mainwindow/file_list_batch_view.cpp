#include "ui/mainwindow/file_list_batch_view.h"

#include "appfiles/interface_texts.h"
#include "core/encoder_output.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

// A row's item data: what the list knows of the file beyond the cells' texts.
constexpr wxUIntPtr kUnreadableRow = 1;

std::string outputSizeText(std::uint64_t bytes) {
  return core::sizeText(bytes, "Kb");
}

}  // namespace

FileListBatchView::FileListBatchView(wxListCtrl& list, wxComboBox& formatList,
                                     const appfiles::ApplicationFiles& files,
                                     std::function<void()> batchEnded)
    : list_(list), formatList_(formatList), files_(files), batchEnded_(std::move(batchEnded)) {}

void FileListBatchView::appendRow(const core::InputFileRow& file, bool unreadable) {
  const long item = list_.InsertItem(list_.GetItemCount(), fromUtf8(file.path));
  list_.SetItem(item, kTimeLengthColumn, fromUtf8(file.duration));
  list_.SetItem(item, kProgressColumn, interfaceText(files_, appfiles::texts::kStatusStart));
  list_.SetItem(item, kSizeColumn, fromUtf8(file.size));
  list_.SetItemData(item, unreadable ? kUnreadableRow : 0);
  list_.CheckItem(item, true);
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
  core::BatchRow details;
  details.checked = list_.IsItemChecked(row);
  details.unreadable = list_.GetItemData(row) == kUnreadableRow;
  details.inputPath = cell(row, kFileNameColumn);
  if (!details.unreadable) {
    details.durationSeconds = core::durationSecondsFromText(cell(row, kTimeLengthColumn));
  }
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
  setCell(row, kProgressColumn, appfiles::readInterfaceText(files_, appfiles::texts::kStatusEnd));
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
  setCell(row, kProgressColumn, appfiles::readInterfaceText(files_, appfiles::texts::kStop));
}

void FileListBatchView::batchEnded() {
  batchEnded_();
}

}  // namespace ui
