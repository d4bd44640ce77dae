#include "ui/mainwindow/file_list_batch_view.h"

#include <algorithm>
#include <unordered_map>

#include <wx/renderer.h>

#include "appfiles/interface_texts.h"
#include "core/encoder_output.h"
#include "platform/files.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

// Shown in the duration cell until the probe answers.
constexpr const char* kProbePendingText = "…";

std::string outputSizeText(std::uint64_t bytes) {
  return core::sizeText(bytes, "Kb");
}

SortKey sortKeyOf(int column) {
  switch (column) {
    case kTimeLengthColumn:
      return SortKey::Duration;
    case kProgressColumn:
      return SortKey::Progress;
    case kSizeColumn:
      return SortKey::InputSize;
    case kOutputColumn:
      return SortKey::OutputName;
    case kFileSizeColumn:
      return SortKey::OutputSize;
    default:
      return SortKey::Name;
  }
}

int columnOf(SortKey key) {
  switch (key) {
    case SortKey::Duration:
      return kTimeLengthColumn;
    case SortKey::Progress:
      return kProgressColumn;
    case SortKey::InputSize:
      return kSizeColumn;
    case SortKey::OutputName:
      return kOutputColumn;
    case SortKey::OutputSize:
      return kFileSizeColumn;
    case SortKey::Name:
      break;
  }
  return kFileNameColumn;
}

// What the list's sort callback reads: every row's sort values by the row's key.
struct SortRun {
  std::unordered_map<wxUIntPtr, SortableRow> rows;
  SortOrder order;
};

int wxCALLBACK compareRowKeys(wxIntPtr first, wxIntPtr second, wxIntPtr run) {
  const auto& sort = *reinterpret_cast<const SortRun*>(run);
  const SortableRow& a = sort.rows.at(static_cast<wxUIntPtr>(first));
  const SortableRow& b = sort.rows.at(static_cast<wxUIntPtr>(second));
  if (sortsBefore(a, b, sort.order)) return -1;
  return sortsBefore(b, a, sort.order) ? 1 : 0;
}

}  // namespace

std::string fileNameOf(const std::string& path) {
#ifdef _WIN32
  const std::size_t separator = path.find_last_of("\\/");
#else
  const std::size_t separator = path.find_last_of('/');
#endif
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

FileListBatchView::FileListBatchView(wxListCtrl& list, wxComboBox& formatList,
                                     const appfiles::ApplicationFiles& files,
                                     std::function<void()> batchEnded)
    : list_(list), formatList_(formatList), files_(files), batchEnded_(std::move(batchEnded)) {
  // A row's record goes with the row, whichever command deletes it.
  list_.Bind(wxEVT_LIST_DELETE_ITEM, &FileListBatchView::forgetRow, this);
  list_.Bind(wxEVT_LIST_DELETE_ALL_ITEMS, &FileListBatchView::forgetAllRows, this);
}

FileListBatchView::~FileListBatchView() {
  list_.Unbind(wxEVT_LIST_DELETE_ITEM, &FileListBatchView::forgetRow, this);
  list_.Unbind(wxEVT_LIST_DELETE_ALL_ITEMS, &FileListBatchView::forgetAllRows, this);
}

void FileListBatchView::forgetRow(wxListEvent& event) {
  event.Skip();
  records_.erase(static_cast<RowId>(event.GetData()));
}

void FileListBatchView::forgetAllRows(wxListEvent& event) {
  event.Skip();
  records_.clear();
}

FileListBatchView::RowId FileListBatchView::appendRow(const std::string& path,
                                                      const std::string& sizeText) {
  const RowId id = nextId_++;
  RowRecord& added = records_[id];
  added.inputPath = path;
  added.inputBytes = platform::fileSize(path);
  const long item = list_.InsertItem(list_.GetItemCount(), fromUtf8(fileNameOf(path)));
  list_.SetItemData(item, static_cast<wxUIntPtr>(id));
  rowOfId_[id] = static_cast<int>(item);
  list_.SetItem(item, kTimeLengthColumn, kProbePendingText);
  list_.SetItem(item, kProgressColumn, interfaceText(files_, appfiles::texts::kWaitingStatusText));
  list_.SetItem(item, kSizeColumn, fromUtf8(sizeText));
  list_.CheckItem(item, true);
  // A row added at the end breaks the order the title shows.
  if (sortOrder_) {
    sortOrder_.reset();
    list_.RemoveSortIndicator();
  }
  return id;
}

FileListBatchView::RowId FileListBatchView::appendPendingRow(const std::string& path,
                                                             const std::string& sizeText) {
  return appendRow(path, sizeText);
}

FileListBatchView::RowId FileListBatchView::appendProbedRow(const core::AddedFile& file,
                                                            const std::string& sizeText,
                                                            const core::MediaProbe& probe) {
  const RowId id = appendRow(file.path, sizeText);
  records_[id].addedFromFolder = file.addedFromFolder;
  applyProbe(list_.GetItemCount() - 1, records_[id], probe);
  return id;
}

bool FileListBatchView::probeAnswered(RowId id, const core::MediaProbe& probe) {
  auto record = records_.find(id);
  if (record == records_.end()) return false;
  const std::optional<int> row = rowOf(id);
  if (!row) return false;
  applyProbe(*row, record->second, probe);
  return true;
}

// Rows only move when rows are removed or sorted: a position that no longer holds its id sends
// the look-up through the whole list once, which then stands for every later look-up.
std::optional<int> FileListBatchView::rowOf(RowId id) const {
  auto cached = rowOfId_.find(id);
  if (cached == rowOfId_.end() || !isRow(cached->second) ||
      list_.GetItemData(cached->second) != id) {
    rowOfId_.clear();
    for (int row = 0; row < list_.GetItemCount(); ++row) rowOfId_[list_.GetItemData(row)] = row;
    cached = rowOfId_.find(id);
    if (cached == rowOfId_.end()) return std::nullopt;
  }
  return cached->second;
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

FileListBatchView::RowRecord* FileListBatchView::record(int row) {
  if (!isRow(row)) return nullptr;
  auto found = records_.find(list_.GetItemData(row));
  return found == records_.end() ? nullptr : &found->second;
}

const FileListBatchView::RowRecord* FileListBatchView::record(int row) const {
  return const_cast<FileListBatchView*>(this)->record(row);
}

void FileListBatchView::setCell(int row, FileListColumn column, const std::string& text) {
  if (isRow(row)) list_.SetItem(row, column, fromUtf8(text));
}

std::string FileListBatchView::cell(int row, FileListColumn column) const {
  return toUtf8(list_.GetItemText(row, column));
}

void FileListBatchView::setOutput(int row, const std::string& outputPath) {
  if (RowRecord* held = record(row)) held->outputPath = outputPath;
  setCell(row, kOutputColumn, outputPath.empty() ? "" : fileNameOf(outputPath));
}

std::string FileListBatchView::pathShownAt(int row, int column) const {
  const RowRecord* held = record(row);
  if (!held) return {};
  if (column == kOutputColumn && !held->outputPath.empty()) return held->outputPath;
  return held->inputPath;
}

SortableRow FileListBatchView::sortableRow(int row) const {
  SortableRow sortable;
  sortable.name = cell(row, kFileNameColumn);
  sortable.progress = cell(row, kProgressColumn);
  sortable.outputName = cell(row, kOutputColumn);
  if (const RowRecord* held = record(row)) {
    sortable.durationSeconds = held->durationSeconds;
    sortable.inputBytes = held->inputBytes;
    // A size counts only while the output it measures is still there.
    if (!held->outputPath.empty()) sortable.outputBytes = held->outputBytes;
    sortable.addedOrder = list_.GetItemData(row);
  }
  return sortable;
}

void FileListBatchView::sortByColumn(int column) {
  SortRun run;
  run.order = sortOrderAfterClick(sortOrder_, sortKeyOf(column));
  for (int row = 0; row < list_.GetItemCount(); ++row) {
    run.rows[list_.GetItemData(row)] = sortableRow(row);
  }
  list_.SortItems(compareRowKeys, reinterpret_cast<wxIntPtr>(&run));
  sortOrder_ = run.order;
  list_.ShowSortIndicator(columnOf(run.order.key), run.order.ascending);
}

// Room for the title's text and the header's margins; File Name also holds the check box.
int FileListBatchView::titleWidth(int column) const {
  wxListItem title;
  title.SetMask(wxLIST_MASK_TEXT);
  list_.GetColumn(column, title);
  int width = list_.GetTextExtent(title.GetText()).x + 2 * list_.GetCharWidth();
  if (column == kFileNameColumn) {
    width += wxRendererNative::Get().GetCheckBoxSize(const_cast<wxListCtrl*>(&list_)).x;
  }
  return width;
}

void FileListBatchView::widenColumnsToText() {
  // The widest text each column usually shows (a size below a megabyte takes the most room).
  const char* const typicalCells[kFileListColumnCount] = {"",         " 00:00:00", "100.00%",
                                                          "999.99kb", "",          "999.99Kb"};
  for (int column = 0; column < list_.GetColumnCount() && column < kFileListColumnCount; ++column) {
    const int cellWidth = list_.GetTextExtent(typicalCells[column]).x + list_.GetCharWidth();
    const int needed = std::max(titleWidth(column), cellWidth);
    if (list_.GetColumnWidth(column) < needed) list_.SetColumnWidth(column, needed);
  }
}

StretchColumns FileListBatchView::stretchColumns() const {
  return {kOutputColumn, kFileNameColumn, titleWidth(kOutputColumn), titleWidth(kFileNameColumn)};
}

std::optional<int> FileListBatchView::rowCount() {
  return list_.GetItemCount();
}

std::optional<core::BatchRow> FileListBatchView::row(int row) {
  const RowRecord* held = record(row);
  if (!held) return core::BatchRow{};
  core::BatchRow details;
  details.checked = list_.IsItemChecked(row);
  details.unreadable = held->unreadable;
  details.probePending = held->probePending;
  details.inputPath = held->inputPath;
  details.addedFromFolder = held->addedFromFolder;
  // The percentage counts whole seconds of the duration the row shows.
  if (held->durationSeconds)
    details.durationSeconds =
        core::durationSecondsFromText(core::durationText(*held->durationSeconds));
  details.facts = held->facts;
  return details;
}

std::optional<std::string> FileListBatchView::selectedPresetName() {
  return toUtf8(formatList_.GetStringSelection());
}

void FileListBatchView::outputChosen(int row, const std::string& outputPath) {
  setOutput(row, outputPath);
}

void FileListBatchView::progress(int row, const std::string& status,
                                 std::optional<std::uint64_t> outputSize) {
  if (outputSize) {
    if (RowRecord* held = record(row)) held->outputBytes = outputSize;
    setCell(row, kFileSizeColumn, outputSizeText(*outputSize));
  }
  setCell(row, kProgressColumn, status);
}

void FileListBatchView::rowFinished(int row, std::uint64_t outputSize) {
  if (!isRow(row)) return;
  if (RowRecord* held = record(row)) held->outputBytes = outputSize;
  setCell(row, kFileSizeColumn, outputSizeText(outputSize));
  setCell(row, kProgressColumn,
          appfiles::readInterfaceText(files_, appfiles::texts::kFinishedStatusText));
  list_.CheckItem(row, false);
}

// A failed or stopped row's output was removed, so neither its path nor its size stays.
void FileListBatchView::rowFailed(int row, const std::string& reason) {
  setOutput(row, "");
  setCell(row, kFileSizeColumn, "");
  setCell(row, kProgressColumn,
          reason.empty() ? core::kErrorStatus : std::string(core::kErrorStatus) + ": " + reason);
}

void FileListBatchView::rowSkipped(int row) {
  setCell(row, kProgressColumn, core::kErrorStatus);
  if (isRow(row)) list_.CheckItem(row, false);
}

// The existing file stays the row's output, so its name and tooltip show which file it is.
void FileListBatchView::rowOutputExists(int row, const std::string& outputPath) {
  setOutput(row, outputPath);
  setCell(row, kProgressColumn,
          appfiles::readInterfaceText(files_, appfiles::texts::kOutputExistsStatusText));
  if (isRow(row)) list_.CheckItem(row, false);
}

void FileListBatchView::rowStopped(int row) {
  setOutput(row, "");
  setCell(row, kFileSizeColumn, "");
  setCell(row, kProgressColumn, appfiles::readInterfaceText(files_, appfiles::texts::kStoppedText));
}

void FileListBatchView::batchEnded() {
  batchEnded_();
}

}  // namespace ui
