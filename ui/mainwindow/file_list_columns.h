#pragma once
// The file list's columns, described once: each column's title and width, how its cell is made
// from a row, what a sort by it compares and what its tooltip shows. The list's cells,
// titles, widths, sorting and tooltips all read this table, so a new column is one entry more
// (and its title in the language files).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "appfiles/interface_texts.h"
#include "core/batch_event.h"
#include "core/source_facts.h"
#include "core/source_tags.h"
#include "ui/mainwindow/list_sorting.h"

namespace ui {

// The file list's columns, in the order the list shows them.
enum FileListColumn : int {
  kFileNameColumn = 0,    // the input's file name
  kTimeLengthColumn = 1,  // the duration text
  kProgressColumn = 2,    // the status
  kInputSizeColumn = 3,   // the input's size
  kOutputColumn = 4,      // the output's file name
  kOutputSizeColumn = 5,  // the output's size
  kFileListColumnCount = 6,
};

// Where a row stands. Its Progress cell is made from this in the interface language, so that a
// language switch re-words every row.
enum class RowState {
  Waiting,        // added, or queued in a running batch
  Converting,     // the cell holds the encoder's percentage (no words)
  Finished,       //
  FinishedEarly,  // converted, but the source ended clearly before its stated length
  Failed,         // "ERROR: " and the reason
  Unreadable,     // skipped by a batch: the probe could not read it
  OutputExists,   // skipped by a batch: the output's name stands on disk
  Stopped,        //
};

// A row of the file list: what its cells show and what it knows of its files beyond them.
struct FileListRow {
  std::uint64_t id = 0;  // the row's own number, also the order rows were added in
  bool checked = true;
  std::string inputPath;
  std::string addedFromFolder;  // as core::AddedFile has it
  std::string outputPath;       // empty until chosen, and again once a failure or stop removed it
  bool probePending = true;
  bool unreadable = false;
  std::optional<double> durationSeconds;
  core::SourceFacts facts;
  core::SourceTags tags;  // what output names can be made of
  std::optional<std::uint64_t> inputBytes;
  std::optional<std::uint64_t> outputBytes;  // none while the row has no output to measure
  std::string durationText;
  RowState state = RowState::Waiting;
  std::string failureReason;                 // Failed
  std::optional<core::EarlyEnd> endedEarly;  // FinishedEarly
  std::string
      note;  // Finished, FinishedEarly: what the conversion left out, as "cover left out: ..."
  std::string statusText;  // the Progress cell, made from the state in the interface language
  // Finished, FinishedEarly: the loudness measured for ReplayGain or normalising, as
  // "-20.7 LUFS, gain +2.70 dB, peak 0.411"; empty when none was.
  std::string loudness;
};

struct FileListColumnDescription {
  FileListColumn column;
  const appfiles::TextKey* titleKey;  // the title in the language files
  const char* defaultTitle;           // until a language file gives the title
  int defaultWidth;                   // in pixels, where the title and typical cell fit in it
  // The widest text the column usually shows, which its width is fitted to; empty where the
  // column's width follows the list's.
  const char* typicalCell;
  std::string (*cellText)(const FileListRow& row);
  SortValue (*sortValue)(const FileListRow& row);
  // The whole text behind the cell: the full path of the file it names, or a message the column
  // may be too narrow for.
  std::string (*tipText)(const FileListRow& row);
};

// The columns, left to right.
const std::array<FileListColumnDescription, kFileListColumnCount>& fileListColumns();

// The column's description; nothing outside the list.
const FileListColumnDescription* fileListColumn(int column);

// The list draws a cell's text in the column's width less this many pixels (the generic list's
// margin; a native list's is no larger).
inline constexpr int kListCellMargin = 8;

// The short texts a column shows whole at any font, besides its title: its typical cell and, in
// Progress, the status words of the current language ("Waiting", "Finished", "Stopped").
std::vector<std::string> columnShortTexts(const FileListColumnDescription& column,
                                          const appfiles::ApplicationFiles& files);

}  // namespace ui
