/*
 * Holds the rows of the file list and words every cell, while the list control asks for them by
 * place. A row also has an id that survives sorting and removal; placeOf_ leads from id to place
 * and is rebuilt whenever rows move. Probe answers arrive by id, batch events by place through
 * show(), and both end in a text update and a redraw of that row. Status and duration texts are
 * derived from the row's state, so they can be worded anew after a language switch. Fields that a
 * text draws on must be set before the text is built.
 */
#include "ui/mainwindow/file_list_batch_view.h"

#include <algorithm>

#include <wx/renderer.h>

#include "appfiles/interface_texts.h"
#include "core/batch_progress.h"
#include "core/encoder_output.h"
#include "core/loudness.h"
#include "core/text.h"
#include "platform/paths.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

// Shown in the duration cell until the probe answers.
constexpr const char* kProbePendingText = "…";

// "Finished (cover left out: larger than 16 MB)": what a conversion left out, after its status.
std::string withNote(std::string status, const std::string& note) {
  // An empty note leaves the status as it is, without empty brackets after it.
  return note.empty() ? status : status + " (" + note + ")";
}

}  // namespace

FileListBatchView::FileListBatchView(FileListCtrl& list, wxComboBox& formatList,
                                     const appfiles::ApplicationFiles& files,
                                     std::function<void()> batchEnded)
    : list_(list), formatList_(formatList), files_(files), batchEnded_(std::move(batchEnded)) {
  list_.showRows(this);
}

FileListBatchView::~FileListBatchView() {
  // The control belongs to the window and outlives this object, so it must not keep a pointer to
  // these rows.
  list_.showRows(nullptr);
}

// A place or column that does not exist gives an empty text instead of an error.
wxString FileListBatchView::cellText(long row, int column) const {
  const Row* shown = rowAt(static_cast<int>(row));
  const FileListColumnDescription* described = fileListColumn(column);
  if (!shown || !described) return {};
  return fromUtf8(described->cellText(*shown));
}

bool FileListBatchView::isChecked(long row) const {
  const Row* shown = rowAt(static_cast<int>(row));
  return shown && shown->checked;
}

void FileListBatchView::setChecked(long row, bool checked) {
  if (Row* shown = rowAt(static_cast<int>(row))) shown->checked = checked;
}

std::optional<FileListBatchView::RowId> FileListBatchView::appendRow(
    const std::string& path, std::optional<std::uint64_t> inputBytes) {
  // The insertion doubles as the duplicate test: a path already listed ends here, before an id is
  // used up or a row made.
  if (!listedPaths_.insert(path).second) return std::nullopt;
  Row& added = rows_.emplace_back();
  // Ids only count up and are not handed out again, so a late answer for a removed row cannot land
  // on a newer one.
  added.id = nextId_++;
  added.inputPath = path;
  added.inputBytes = inputBytes;
  added.durationText = durationTextOf(added);
  added.statusText = statusTextOf(added);
  // The new row is the last: with three rows now in the list, its place is 2.
  placeOf_[added.id] = rows_.size() - 1;
  list_.SetItemCount(static_cast<long>(rows_.size()));
  // A row added at the end breaks the order the title shows.
  if (sortOrder_) {
    // The order is forgotten along with its arrow, so the next click on a title is judged as if
    // the list were unsorted.
    sortOrder_.reset();
    list_.RemoveSortIndicator();
  }
  return added.id;
}

std::optional<FileListBatchView::RowId> FileListBatchView::appendPendingRow(
    const std::string& path, std::optional<std::uint64_t> inputBytes) {
  return appendRow(path, inputBytes);
}

std::optional<FileListBatchView::RowId> FileListBatchView::appendProbedRow(
    const core::AddedFile& file, std::optional<std::uint64_t> inputBytes,
    const core::MediaProbe& probe) {
  const std::optional<RowId> id = appendRow(file.path, inputBytes);
  if (!id) return id;
  // appendRow() adds at the end, so the last row is the one just made.
  Row& added = rows_.back();
  added.addedFromFolder = file.addedFromFolder;
  applyProbe(added, probe);
  // Measured after applyProbe(), because the width is taken from the cell's finished text.
  if (added.unreadable) fitMessage(static_cast<int>(rows_.size()) - 1, kTimeLengthColumn);
  return id;
}

// False means that the row is gone. The caller uses this to tell whether any row in a group of
// answers really changed.
bool FileListBatchView::probeAnswered(RowId id, const core::MediaProbe& probe) {
  const std::optional<int> row = rowOf(id);
  if (!row) return false;
  applyProbe(rows_[*row], probe);
  if (rows_[*row].unreadable) fitMessage(*row, kTimeLengthColumn);
  changed(*row);
  return true;
}

std::optional<int> FileListBatchView::rowOf(RowId id) const {
  auto found = placeOf_.find(id);
  if (found == placeOf_.end()) return std::nullopt;
  return static_cast<int>(found->second);
}

void FileListBatchView::applyProbe(Row& row, const core::MediaProbe& probe) {
  // Cleared before the text is built at the end, since durationTextOf() looks at this flag first
  // and would otherwise keep showing the placeholder.
  row.probePending = false;
  row.durationSeconds = probe.durationSeconds;
  // Only a file the probe could not read is skipped; one it read without a length converts.
  row.unreadable = !probe.readable();
  row.facts = probe.sourceFacts();
  row.tags = probe.tags;
  row.durationText = durationTextOf(row);
}

// The order of the tests matters: a pending row has no answer to judge yet, and an unreadable one
// shows its message whatever length it holds. A readable file without a length gets the text for
// an unknown duration.
std::string FileListBatchView::durationTextOf(const Row& row) const {
  if (row.probePending) return kProbePendingText;
  if (row.unreadable) return rowWords().noDuration;
  if (row.durationSeconds) return core::durationText(*row.durationSeconds);
  return core::kUnknownDurationText;
}

// The words are read on first use and kept, so adding thousands of rows does not look up the same
// texts each time. rewordRows() drops them when the language changes.
const FileListBatchView::RowWords& FileListBatchView::rowWords() const {
  if (!rowWords_) {
    namespace texts = appfiles::texts;
    auto read = [this](const appfiles::TextKey& key) {
      return appfiles::readInterfaceText(files_, key);
    };
    // The values are matched to the fields by position, so this order must follow the one in which
    // RowWords declares them.
    rowWords_ = RowWords{read(texts::kWaitingStatusText),    read(texts::kFinishedStatusText),
                         read(texts::kEndedEarlyStatusText), read(texts::kOutputExistsStatusText),
                         read(texts::kStoppedStatusText),    read(texts::kNoDurationText)};
  }
  return *rowWords_;
}

// Builds the text from the state and the details stored with it, so it can be repeated at any time
// with the same result.
std::string FileListBatchView::statusTextOf(const Row& row) const {
  const RowWords& words = rowWords();
  switch (row.state) {
    case RowState::Waiting:
      return words.waiting;
    case RowState::Converting:
      // The text is its own source here: show() writes the percentage directly, and rewording must
      // hand it back unchanged.
      return row.statusText;  // a percentage, the same in every language
    case RowState::Finished:
      return withNote(words.finished, row.note);
    case RowState::FinishedEarly: {
      // A row without details of its early end falls back to default values, so the text can still
      // be filled in.
      const core::EarlyEnd early = row.endedEarly.value_or(core::EarlyEnd{});
      const std::string values[] = {core::trim(core::durationText(early.reachedSeconds)),
                                    core::trim(core::durationText(early.durationSeconds))};
      return withNote(core::withValues(words.endedEarly, values), row.note);
    }
    case RowState::Failed:
      // The colon appears only when there is a reason to follow it.
      return row.failureReason.empty() ? core::kErrorStatus
                                       : std::string(core::kErrorStatus) + ": " + row.failureReason;
    case RowState::Unreadable:
      return core::kErrorStatus;
    case RowState::OutputExists:
      return words.outputExists;
    case RowState::Stopped:
      return words.stopped;
  }
  // Reached only if the state holds none of the values handled above.
  return {};
}

void FileListBatchView::rewordRows() {
  // Must come before the loop, or the rows would be worded again from the old language's texts.
  rowWords_.reset();
  for (Row& row : rows_) {
    row.statusText = statusTextOf(row);
    row.durationText = durationTextOf(row);
  }
  // The widest words decide; each distinct text is measured once.
  for (const int column : {kTimeLengthColumn, kProgressColumn}) {
    // A fresh set for each column. A thousand rows that all say the same cost one measurement,
    // because insert() reports true only for the first.
    std::unordered_set<std::string> measured;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      const Row& held = rows_[row];
      // Percentages do not change with the language, so they are not measured again.
      if (held.state == RowState::Converting && column == kProgressColumn) continue;
      if (measured.insert(column == kProgressColumn ? held.statusText : held.durationText).second)
        fitMessage(static_cast<int>(row), column);
    }
  }
  list_.Refresh();
}

// Messages are longer than the percentages and durations the columns are fitted to; the user
// should not have to drag a column to read why a file failed.
void FileListBatchView::fitMessage(int row, int column) {
  // Nobody may be listening yet, and the control may not have its columns yet; in both cases there
  // is nothing to widen.
  if (!columnTooNarrow_ || column >= list_.GetColumnCount()) return;
  const int needed = cellWidthFor(cellText(row, column));
  // Reports only a lack of room, so a column the user made wider is never asked to shrink.
  if (needed > list_.GetColumnWidth(column)) columnTooNarrow_(column, needed);
}

std::vector<FileListBatchView::RowId> FileListBatchView::rowIds() const {
  std::vector<RowId> ids;
  ids.reserve(rows_.size());
  for (const Row& row : rows_) ids.push_back(row.id);
  return ids;
}

// The places come in rising order and hold only until rows are next sorted or removed.
std::vector<int> FileListBatchView::checkedRows() const {
  std::vector<int> checked;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].checked) checked.push_back(static_cast<int>(row));
  }
  return checked;
}

// Counts with the same test that showRowsQueued() applies, so the number agrees with the rows it
// resets.
int FileListBatchView::rowsToConvert() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), willBeConverted));
}

std::optional<FileListBatchView::RowSource> FileListBatchView::exampleSource() const {
  const long selected = list_.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  // Without a selection the first row serves as the example; an empty list has no row 0 and gives
  // no example.
  const Row* row = rowAt(selected == -1 ? 0 : static_cast<int>(selected));
  if (!row) return std::nullopt;
  return RowSource{row->inputPath, row->tags};
}

// Returns ids and not places, so that a selection noted before rows move can be found again
// afterwards.
std::vector<FileListBatchView::RowId> FileListBatchView::selectedIds() const {
  std::vector<RowId> ids;
  // The search starts before the first item with -1, and the same value coming back marks its end.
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
  // Item -1 stands for all items. The old selection belongs to places whose rows may have changed,
  // so it is cleared before the new count is set.
  list_.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  list_.SetItemCount(static_cast<long>(rows_.size()));
  for (RowId id : selectedBefore) {
    // An id that was removed has no place any more and is passed over.
    if (const std::optional<int> row = rowOf(id)) {
      list_.SetItemState(*row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
  }
  list_.Refresh();
}

// Places out of range or named twice are ignored, and the returned ids are those really removed.
// With rows A, B, C, D and the places 1 and 1, B is marked once, C moves to place 1 and D to place
// 2, and the leftover tail is cut at 3.
std::vector<FileListBatchView::RowId> FileListBatchView::removeRows(const std::vector<int>& rows) {
  std::vector<bool> removing(rows_.size(), false);
  std::vector<RowId> removed;
  for (int row : rows) {
    if (!rowAt(row) || removing[row]) continue;
    removing[row] = true;
    removed.push_back(rows_[row].id);
    // Frees the path, so the same file can be added again later.
    listedPaths_.erase(rows_[row].inputPath);
  }
  if (removed.empty()) return removed;
  // Read before any row shifts, since selectedIds() turns the control's places into ids through
  // rows_.
  const std::vector<RowId> selected = selectedIds();
  std::size_t kept = 0;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (removing[row]) continue;
    // Rows ahead of the first gap are already in place, and moving a row onto itself could empty
    // its strings.
    if (kept != row) rows_[kept] = std::move(rows_[row]);
    ++kept;
  }
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(kept), rows_.end());
  rowsMoved(selected);
  return removed;
}

void FileListBatchView::removeAllRows() {
  rows_.clear();
  listedPaths_.clear();
  // Run even with no rows left, to clear the map of places and set the control's count to zero.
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

// A place listed twice is turned twice and ends as it began.
void FileListBatchView::invertChecks(const std::vector<int>& rows) {
  for (int row : rows) {
    if (Row* turned = rowAt(row)) turned->checked = !turned->checked;
  }
  list_.Refresh();
}

// The one bounds check for places: -1 and places past the end give null. The pointer holds only
// until rows are added, removed or sorted.
FileListBatchView::Row* FileListBatchView::rowAt(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return &rows_[row];
}

const FileListBatchView::Row* FileListBatchView::rowAt(int row) const {
  // Shares the bounds check above; the row is handed back as const, so nothing is changed through
  // this path.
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

// The status text is built here from the row's other fields, so a note, failure reason or early
// end must be stored before the call. Converting does not come this way, because its text would
// stay what it was before.
void FileListBatchView::setState(int row, RowState state) {
  Row* held = rowAt(row);
  if (!held) return;
  held->state = state;
  held->statusText = statusTextOf(*held);
  fitMessage(row, kProgressColumn);
  changed(row);
}

// A size the row no longer has leaves its cell empty.
void FileListBatchView::setOutputSize(int row, std::optional<std::uint64_t> bytes) {
  if (Row* held = rowAt(row)) held->outputBytes = bytes;
  changed(row);
}

std::string FileListBatchView::tipTextAt(int row, int column) const {
  const Row* held = rowAt(row);
  const FileListColumnDescription* described = fileListColumn(column);
  if (!held || !described) return {};
  return described->tipText(*held);
}

void FileListBatchView::sortByColumn(int column) {
  const FileListColumnDescription* described = fileListColumn(column);
  if (!described) return;
  // Both the column clicked and the order now shown decide the new order, so sortOrder_ is still
  // the old one at this point.
  const SortOrder order = sortOrderAfterClick(sortOrder_, column);
  // Each row's sort value is worked out once and paired with its place; the sort then moves these
  // small pairs instead of whole rows. If places 0, 1, 2 hold c, a, b, the ascending pairs end as
  // 1, 2, 0.
  std::vector<std::pair<SortableRow, std::size_t>> keys;
  keys.reserve(rows_.size());
  for (std::size_t place = 0; place < rows_.size(); ++place) {
    keys.emplace_back(SortableRow{described->sortValue(rows_[place]), rows_[place].id}, place);
  }
  std::stable_sort(keys.begin(), keys.end(), [&order](const auto& a, const auto& b) {
    return sortsBefore(a.first, b.first, order.ascending);
  });
  // Taken while rows_ still matches what the control shows; after the move the same places would
  // name other rows.
  const std::vector<RowId> selected = selectedIds();
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  // Each place occurs once among the keys, so no row is moved from twice.
  for (const auto& key : keys) sorted.push_back(std::move(rows_[key.second]));
  rows_ = std::move(sorted);
  rowsMoved(selected);
  sortOrder_ = order;
  list_.ShowSortIndicator(order.column, order.ascending);
}

// Gives the columns their default titles and widths; showColumnTitles() then replaces the titles
// in the current language and can be repeated, as it adds no columns.
void FileListBatchView::appendColumns() {
  for (const FileListColumnDescription& described : fileListColumns()) {
    list_.AppendColumn(described.defaultTitle, wxLIST_FORMAT_LEFT, described.defaultWidth);
  }
}

void FileListBatchView::showColumnTitles() {
  for (const FileListColumnDescription& described : fileListColumns()) {
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    title.SetText(interfaceText(files_, *described.titleKey));
    list_.SetColumn(described.column, title);
  }
}

// Room for the title's text and the header's margins; File Name also holds the check box.
int FileListBatchView::titleWidth(int column) const {
  wxListItem title;
  // The mask must be set before GetColumn(), which fills in only the parts asked for.
  title.SetMask(wxLIST_MASK_TEXT);
  list_.GetColumn(column, title);
  // Two character widths serve as the margins: a title 60 wide with characters of 8 needs 76.
  int width = list_.GetTextExtent(title.GetText()).x + 2 * list_.GetCharWidth();
  if (column == kFileNameColumn) {
    // Asked of the current renderer, so the width follows the check box that is really drawn.
    width += wxRendererNative::Get().GetCheckBoxSize(&list_).x;
  }
  return width;
}

int FileListBatchView::cellWidthFor(const wxString& text) const {
  return list_.GetTextExtent(text).x + std::max(list_.GetCharWidth(), kListCellMargin);
}

bool FileListBatchView::widenColumnsToText() {
  bool widened = false;
  for (const FileListColumnDescription& described : fileListColumns()) {
    const int column = described.column;
    // Stops at the first described column the control does not have yet.
    if (column >= list_.GetColumnCount()) break;
    int needed = titleWidth(column);
    for (const std::string& text : columnShortTexts(described, files_)) {
      needed = std::max(needed, cellWidthFor(fromUtf8(text)));
    }
    // Widths only grow here, and the result says whether any did, so a caller can skip a new
    // layout when nothing changed.
    if (list_.GetColumnWidth(column) < needed) {
      list_.SetColumnWidth(column, needed);
      widened = true;
    }
  }
  return widened;
}

StretchColumns FileListBatchView::stretchColumns() const {
  // The title widths go along with the two columns, output first and then file name.
  return {kOutputColumn, kFileNameColumn, titleWidth(kOutputColumn), titleWidth(kFileNameColumn)};
}

std::optional<int> FileListBatchView::rowCount() {
  return static_cast<int>(rows_.size());
}

std::optional<core::BatchRow> FileListBatchView::row(int row) {
  const Row* held = rowAt(row);
  // A place without a row gives a default BatchRow and not an empty optional, so the caller still
  // receives an answer.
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
  details.tags = held->tags;
  return details;
}

std::optional<std::string> FileListBatchView::selectedPresetName() {
  // With no format selected this is an empty string, not an empty optional.
  return toUtf8(formatList_.GetStringSelection());
}

void FileListBatchView::showRowsQueued() {
  const std::string& waiting = rowWords().waiting;
  for (Row& row : rows_) {
    // Rows that will not take part keep the result of their last conversion on show.
    if (!willBeConverted(row)) continue;
    row.state = RowState::Waiting;
    row.statusText = waiting;
    row.outputPath.clear();
    row.outputBytes.reset();
  }
  list_.Refresh();
}

// Turns a batch event into changes to one row. It touches the rows and the control, so it belongs
// on the window's thread. An event for a place without a row changes nothing.
void FileListBatchView::show(const core::BatchEvent& event) {
  using Kind = core::BatchEventKind;
  const int row = event.row;
  switch (event.kind) {
    case Kind::OutputChosen:
      setOutput(row, event.outputPath);
      break;
    case Kind::Progress:
      // A progress event without a size leaves the last known size standing, so the cell does not
      // flicker empty between reports.
      if (event.partialSize) setOutputSize(row, event.partialSize);
      // Written directly and not through setState(), which would put back the row's previous text
      // instead of the event's.
      if (Row* held = rowAt(row)) {
        held->state = RowState::Converting;
        held->statusText = event.text;
      }
      changed(row);
      break;
    case Kind::Converted:
      // The note goes in before rowFinished(), which words the status with it.
      if (Row* held = rowAt(row)) {
        held->note = event.note;
        held->loudness = event.loudness ? core::loudnessText(*event.loudness) : std::string();
      }
      rowFinished(row, event.outputSize, event.endedEarly);
      break;
    case Kind::Failed:
      rowFailed(row, event.text);
      break;
    case Kind::Skipped:
      rowSkipped(row);
      break;
    case Kind::OutputExists:
      rowOutputExists(row, event.outputPath);
      break;
    case Kind::Stopped:
      rowStopped(row);
      break;
    case Kind::Ended:
      // Concerns the whole batch, so the row number is not used.
      batchEnded_();
      break;
  }
}

void FileListBatchView::rowFinished(int row, std::uint64_t outputSize,
                                    const std::optional<core::EarlyEnd>& early) {
  Row* held = rowAt(row);
  if (!held) return;
  // A finished row is unchecked, so the next start does not convert it again unless the user
  // checks it.
  held->checked = false;
  // Stored even when empty, so that an early end from a former run does not linger.
  held->endedEarly = early;
  setOutputSize(row, outputSize);
  setState(row, early ? RowState::FinishedEarly : RowState::Finished);
}

// A failed or stopped row's output was removed, so neither its path nor its size stays.
void FileListBatchView::rowFailed(int row, const std::string& reason) {
  // The row stays checked, so the next start takes it up again.
  setOutput(row, "");
  setOutputSize(row, std::nullopt);
  if (Row* held = rowAt(row)) held->failureReason = reason;
  setState(row, RowState::Failed);
}

void FileListBatchView::rowSkipped(int row) {
  // Unchecked because the file could not be read; it is not tried again unless the user checks it.
  if (Row* held = rowAt(row)) held->checked = false;
  setState(row, RowState::Unreadable);
}

// The existing file stays the row's output, so its name and tooltip show which file it is.
void FileListBatchView::rowOutputExists(int row, const std::string& outputPath) {
  if (Row* held = rowAt(row)) held->checked = false;
  setOutput(row, outputPath);
  setState(row, RowState::OutputExists);
}

// Like a failed row, a stopped one keeps its check mark and is ready for the next start.
void FileListBatchView::rowStopped(int row) {
  setOutput(row, "");
  setOutputSize(row, std::nullopt);
  setState(row, RowState::Stopped);
}

}  // namespace ui
