#include "ui/mainwindow/file_list_batch_view.h"

#include <algorithm>

#include <wx/renderer.h>

#include "appfiles/interface_texts.h"
#include "core/encoder_output.h"
#include "platform/paths.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

// Shown in the duration cell until the probe answers.
constexpr const char* kProbePendingText = "…";

// The input's size in kilobytes has a small k, the output's a capital one: users tell the two
// columns apart by it, in the window and in the pictures of it they share.
std::string inputSizeText(std::optional<std::uint64_t> bytes) {
  return core::sizeText(bytes.value_or(0), "kb");
}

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

}  // namespace

FileListBatchView::FileListBatchView(FileListCtrl& list, wxComboBox& formatList,
                                     const appfiles::ApplicationFiles& files,
                                     std::function<void()> batchEnded)
    : list_(list), formatList_(formatList), files_(files), batchEnded_(std::move(batchEnded)) {
  list_.showRows(this);
}

FileListBatchView::~FileListBatchView() {
  list_.showRows(nullptr);
}

wxString FileListBatchView::cellText(long row, int column) const {
  const Row* shown = rowAt(static_cast<int>(row));
  if (!shown) return {};
  switch (column) {
    case kFileNameColumn:
      return fromUtf8(platform::fileNameOf(shown->inputPath));
    case kTimeLengthColumn:
      return fromUtf8(shown->durationText);
    case kProgressColumn:
      return fromUtf8(shown->statusText);
    case kSizeColumn:
      return fromUtf8(inputSizeText(shown->inputBytes));
    case kOutputColumn:
      return shown->outputPath.empty() ? wxString()
                                       : fromUtf8(platform::fileNameOf(shown->outputPath));
    case kFileSizeColumn:
      return fromUtf8(shown->outputSizeText);
    default:
      return {};
  }
}

bool FileListBatchView::isChecked(long row) const {
  const Row* shown = rowAt(static_cast<int>(row));
  return shown && shown->checked;
}

void FileListBatchView::setChecked(long row, bool checked) {
  if (Row* shown = rowAt(static_cast<int>(row))) shown->checked = checked;
}

FileListBatchView::RowId FileListBatchView::appendRow(const std::string& path,
                                                      std::optional<std::uint64_t> inputBytes) {
  Row& added = rows_.emplace_back();
  added.id = nextId_++;
  added.inputPath = path;
  added.inputBytes = inputBytes;
  added.durationText = kProbePendingText;
  added.statusText = appfiles::readInterfaceText(files_, appfiles::texts::kWaitingStatusText);
  placeOf_[added.id] = rows_.size() - 1;
  list_.SetItemCount(static_cast<long>(rows_.size()));
  // A row added at the end breaks the order the title shows.
  if (sortOrder_) {
    sortOrder_.reset();
    list_.RemoveSortIndicator();
  }
  return added.id;
}

FileListBatchView::RowId FileListBatchView::appendPendingRow(
    const std::string& path, std::optional<std::uint64_t> inputBytes) {
  return appendRow(path, inputBytes);
}

FileListBatchView::RowId FileListBatchView::appendProbedRow(const core::AddedFile& file,
                                                            std::optional<std::uint64_t> inputBytes,
                                                            const core::MediaProbe& probe) {
  const RowId id = appendRow(file.path, inputBytes);
  Row& added = rows_.back();
  added.addedFromFolder = file.addedFromFolder;
  applyProbe(added, probe);
  return id;
}

bool FileListBatchView::probeAnswered(RowId id, const core::MediaProbe& probe) {
  const std::optional<int> row = rowOf(id);
  if (!row) return false;
  applyProbe(rows_[*row], probe);
  changed(*row);
  return true;
}

std::optional<int> FileListBatchView::rowOf(RowId id) const {
  auto found = placeOf_.find(id);
  if (found == placeOf_.end()) return std::nullopt;
  return static_cast<int>(found->second);
}

void FileListBatchView::applyProbe(Row& row, const core::MediaProbe& probe) {
  row.probePending = false;
  row.durationSeconds = probe.durationSeconds;
  row.unreadable = !probe.durationSeconds.has_value();
  row.facts = probe.sourceFacts();
  row.durationText = row.unreadable
                         ? appfiles::readInterfaceText(files_, appfiles::texts::kNoDurationText)
                         : core::durationText(*probe.durationSeconds);
}

std::vector<FileListBatchView::RowId> FileListBatchView::rowIds() const {
  std::vector<RowId> ids;
  ids.reserve(rows_.size());
  for (const Row& row : rows_) ids.push_back(row.id);
  return ids;
}

std::vector<int> FileListBatchView::checkedRows() const {
  std::vector<int> checked;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].checked) checked.push_back(static_cast<int>(row));
  }
  return checked;
}

std::vector<FileListBatchView::RowId> FileListBatchView::selectedIds() const {
  std::vector<RowId> ids;
  for (long item = list_.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = list_.GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    if (const Row* selected = rowAt(static_cast<int>(item))) ids.push_back(selected->id);
  }
  return ids;
}

// The control knows rows only by their places: its count follows the rows, and its selection is
// put back on the rows that had it.
void FileListBatchView::rowsMoved(const std::vector<RowId>& selectedBefore) {
  placeOf_.clear();
  for (std::size_t place = 0; place < rows_.size(); ++place) placeOf_[rows_[place].id] = place;
  list_.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  list_.SetItemCount(static_cast<long>(rows_.size()));
  for (RowId id : selectedBefore) {
    if (const std::optional<int> row = rowOf(id)) {
      list_.SetItemState(*row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
  }
  list_.Refresh();
}

std::vector<FileListBatchView::RowId> FileListBatchView::removeRows(const std::vector<int>& rows) {
  std::vector<bool> removing(rows_.size(), false);
  std::vector<RowId> removed;
  for (int row : rows) {
    if (!rowAt(row) || removing[row]) continue;
    removing[row] = true;
    removed.push_back(rows_[row].id);
  }
  if (removed.empty()) return removed;
  const std::vector<RowId> selected = selectedIds();
  std::size_t kept = 0;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (removing[row]) continue;
    if (kept != row) rows_[kept] = std::move(rows_[row]);
    ++kept;
  }
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
  rowsMoved(selected);
  return removed;
}

void FileListBatchView::removeAllRows() {
  rows_.clear();
  rowsMoved({});
}

void FileListBatchView::checkAllRows(bool checked) {
  for (Row& row : rows_) row.checked = checked;
  list_.Refresh();
}

void FileListBatchView::invertAllChecks() {
  for (Row& row : rows_) row.checked = !row.checked;
  list_.Refresh();
}

void FileListBatchView::invertChecks(const std::vector<int>& rows) {
  for (int row : rows) {
    if (Row* turned = rowAt(row)) turned->checked = !turned->checked;
  }
  list_.Refresh();
}

FileListBatchView::Row* FileListBatchView::rowAt(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return &rows_[row];
}

const FileListBatchView::Row* FileListBatchView::rowAt(int row) const {
  return const_cast<FileListBatchView*>(this)->rowAt(row);
}

// Only a row in view is drawn again.
void FileListBatchView::changed(int row) {
  if (rowAt(row)) list_.RefreshItem(row);
}

void FileListBatchView::setOutput(int row, const std::string& outputPath) {
  if (Row* held = rowAt(row)) held->outputPath = outputPath;
  changed(row);
}

void FileListBatchView::setStatus(int row, const std::string& status) {
  if (Row* held = rowAt(row)) held->statusText = status;
  changed(row);
}

// A size the row no longer has leaves its cell empty.
void FileListBatchView::setOutputSize(int row, std::optional<std::uint64_t> bytes) {
  if (Row* held = rowAt(row)) {
    held->outputBytes = bytes;
    held->outputSizeText = bytes ? outputSizeText(*bytes) : "";
  }
  changed(row);
}

std::string FileListBatchView::pathShownAt(int row, int column) const {
  const Row* held = rowAt(row);
  if (!held) return {};
  if (column == kOutputColumn && !held->outputPath.empty()) return held->outputPath;
  return held->inputPath;
}

SortableRow FileListBatchView::sortableRow(const Row& row) const {
  SortableRow sortable;
  sortable.name = platform::fileNameOf(row.inputPath);
  sortable.progress = row.statusText;
  sortable.outputName = row.outputPath.empty() ? "" : platform::fileNameOf(row.outputPath);
  sortable.durationSeconds = row.durationSeconds;
  sortable.inputBytes = row.inputBytes;
  // A size counts only while the output it measures is still there.
  if (!row.outputPath.empty()) sortable.outputBytes = row.outputBytes;
  sortable.addedOrder = row.id;
  return sortable;
}

void FileListBatchView::sortByColumn(int column) {
  const SortOrder order = sortOrderAfterClick(sortOrder_, sortKeyOf(column));
  std::vector<std::pair<SortableRow, std::size_t>> keys;
  keys.reserve(rows_.size());
  for (std::size_t place = 0; place < rows_.size(); ++place) {
    keys.emplace_back(sortableRow(rows_[place]), place);
  }
  std::stable_sort(keys.begin(), keys.end(), [&order](const auto& a, const auto& b) {
    return sortsBefore(a.first, b.first, order);
  });
  const std::vector<RowId> selected = selectedIds();
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  for (const auto& key : keys) sorted.push_back(std::move(rows_[key.second]));
  rows_ = std::move(sorted);
  rowsMoved(selected);
  sortOrder_ = order;
  list_.ShowSortIndicator(columnOf(order.key), order.ascending);
}

// Room for the title's text and the header's margins; File Name also holds the check box.
int FileListBatchView::titleWidth(int column) const {
  wxListItem title;
  title.SetMask(wxLIST_MASK_TEXT);
  list_.GetColumn(column, title);
  int width = list_.GetTextExtent(title.GetText()).x + 2 * list_.GetCharWidth();
  if (column == kFileNameColumn) {
    width += wxRendererNative::Get().GetCheckBoxSize(&list_).x;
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
  return static_cast<int>(rows_.size());
}

std::optional<core::BatchRow> FileListBatchView::row(int row) {
  const Row* held = rowAt(row);
  if (!held) return core::BatchRow{};
  core::BatchRow details;
  details.checked = held->checked;
  details.unreadable = held->unreadable;
  details.probePending = held->probePending;
  details.inputPath = held->inputPath;
  details.addedFromFolder = held->addedFromFolder;
  // The percentage counts whole seconds of the duration the row shows.
  if (held->durationSeconds)
    details.durationSeconds = core::shownDurationSeconds(*held->durationSeconds);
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
  if (outputSize) setOutputSize(row, outputSize);
  setStatus(row, status);
}

void FileListBatchView::rowFinished(int row, std::uint64_t outputSize) {
  Row* held = rowAt(row);
  if (!held) return;
  held->checked = false;
  setOutputSize(row, outputSize);
  setStatus(row, appfiles::readInterfaceText(files_, appfiles::texts::kFinishedStatusText));
}

// A failed or stopped row's output was removed, so neither its path nor its size stays.
void FileListBatchView::rowFailed(int row, const std::string& reason) {
  setOutput(row, "");
  setOutputSize(row, std::nullopt);
  setStatus(row,
            reason.empty() ? core::kErrorStatus : std::string(core::kErrorStatus) + ": " + reason);
}

void FileListBatchView::rowSkipped(int row) {
  if (Row* held = rowAt(row)) held->checked = false;
  setStatus(row, core::kErrorStatus);
}

// The existing file stays the row's output, so its name and tooltip show which file it is.
void FileListBatchView::rowOutputExists(int row, const std::string& outputPath) {
  if (Row* held = rowAt(row)) held->checked = false;
  setOutput(row, outputPath);
  setStatus(row, appfiles::readInterfaceText(files_, appfiles::texts::kOutputExistsStatusText));
}

void FileListBatchView::rowStopped(int row) {
  setOutput(row, "");
  setOutputSize(row, std::nullopt);
  setStatus(row, appfiles::readInterfaceText(files_, appfiles::texts::kStoppedText));
}

void FileListBatchView::batchEnded() {
  batchEnded_();
}

}  // namespace ui
