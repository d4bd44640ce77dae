/*
 * Turns a file list row into what each column shows, sorts by and explains in its tooltip. Small
 * functions read the row and format it, and a constant table ties them to their columns as
 * function pointers. Callers reach the table whole or by column number, then call an entry's
 * functions with a row. Nothing here changes a row or keeps state between calls.
 */
#include "ui/mainwindow/file_list_columns.h"

#include "core/encoder_output.h"
#include "platform/paths.h"
#include "ui/mainwindow/file_list_batch_view.h"

namespace ui {
namespace {

namespace texts = appfiles::texts;

std::string inputName(const FileListRow& row) {
  return platform::fileNameOf(row.inputPath);
}

std::string outputName(const FileListRow& row) {
  return row.outputPath.empty() ? std::string() : platform::fileNameOf(row.outputPath);
}

// The input's size in kilobytes has a small k, the output's a capital one.
std::string inputSizeText(const FileListRow& row) {
  // An input whose size is unknown is shown as 0, while the sort below is handed the optional
  // itself.
  return core::sizeText(row.inputBytes.value_or(0), "kb");
}

std::string outputSizeText(const FileListRow& row) {
  return row.outputBytes ? core::sizeText(*row.outputBytes, "Kb") : std::string();
}

std::string inputPath(const FileListRow& row) {
  return row.inputPath;
}

// A message says why a row did not end as asked; the path is what the other states leave to say.
std::string statusTip(const FileListRow& row) {
  switch (row.state) {
    case RowState::Finished:
    case RowState::FinishedEarly:
      // The loudness measured is shown nowhere else.
      if (!row.loudness.empty()) return row.statusText + "\n" + row.loudness;
      // A finish with neither loudness nor a note has nothing to explain, so the path is shown; an
      // early end keeps its message even without a note.
      if (row.state == RowState::Finished && row.note.empty()) return row.inputPath;
      return row.statusText;
    case RowState::Failed:
    case RowState::Unreadable:
    case RowState::OutputExists:
      return row.statusText;
    // Waiting, Converting and Stopped end here, as would a new state without a case of its own.
    default:
      return row.inputPath;
  }
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// built at compile time. Duration and sizes sort by number, since as text 10 would come before 9.
constexpr std::array<FileListColumnDescription, kFileListColumnCount> kColumns{{
    {kFileNameColumn, &texts::kFileNameTitle, "File Name", 80, "", inputName,
     [](const FileListRow& row) { return sortText(inputName(row)); }, inputPath},
    {kTimeLengthColumn, &texts::kTimeLengthTitle, "Time Length", 80, " 00:00:00",
     [](const FileListRow& row) { return row.durationText; },
     [](const FileListRow& row) { return sortNumber(row.durationSeconds); }, inputPath},
    {kProgressColumn, &texts::kProgressTitle, "Progress", 60, "100.00%",
     [](const FileListRow& row) { return row.statusText; },
     [](const FileListRow& row) { return sortText(row.statusText); }, statusTip},
    // A size below a megabyte takes the most room.
    {kInputSizeColumn, &texts::kInputSizeTitle, "Size", 80, "999.99kb", inputSizeText,
     [](const FileListRow& row) { return sortNumber(row.inputBytes); }, inputPath},
    {kOutputColumn, &texts::kOutputTitle, "Output", 100, "", outputName,
     [](const FileListRow& row) { return sortText(outputName(row)); },
     [](const FileListRow& row) {
       return row.outputPath.empty() ? row.inputPath : row.outputPath;
     }},
    // A size counts only while the output it measures is still there.
    {kOutputSizeColumn, &texts::kOutputSizeTitle, "File Size", 80, "999.99Kb", outputSizeText,
     [](const FileListRow& row) {
       return row.outputPath.empty() ? SortValue() : sortNumber(row.outputBytes);
     },
     inputPath},
}};

// Lookups use the column number as the index, so an entry out of order would give another column's
// cells; the build stops instead.
constexpr bool eachColumnAtItsPlace() {
  for (int place = 0; place < kFileListColumnCount; ++place) {
    if (kColumns[place].column != place) return false;
  }
  return true;
}
static_assert(eachColumnAtItsPlace(), "the table lists the columns left to right");

}  // namespace

const std::array<FileListColumnDescription, kFileListColumnCount>& fileListColumns() {
  return kColumns;
}

const FileListColumnDescription* fileListColumn(int column) {
  // With six columns, 0 to 5 find an entry, while -1 and 6 give null, which callers must check
  // for.
  if (column < 0 || column >= kFileListColumnCount) return nullptr;
  return &kColumns[column];
}

std::vector<std::string> columnShortTexts(const FileListColumnDescription& column,
                                          const appfiles::ApplicationFiles& files) {
  std::vector<std::string> shortTexts;
  if (*column.typicalCell != '\0') shortTexts.emplace_back(column.typicalCell);
  if (column.column == kProgressColumn) {
    // The typical cell here is only a percentage, and a language's status words may be wider.
    for (const appfiles::TextKey* status :
         {&texts::kWaitingStatusText, &texts::kFinishedStatusText, &texts::kStoppedStatusText}) {
      shortTexts.push_back(appfiles::readInterfaceText(files, *status));
    }
  }
  return shortTexts;
}

}  // namespace ui
