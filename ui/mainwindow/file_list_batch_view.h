#pragma once
// The file list as the batch sees it: the one place that knows the list's columns and holds its
// rows, which the list control asks for as it draws them. Every call runs on the window's thread
// (the worker's calls are carried over by UiThreadBatchView).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/combobox.h>

#include "appfiles/application_files.h"
#include "core/batch_event.h"
#include "core/batch_view.h"
#include "core/folder_tree.h"
#include "core/media_probe.h"
#include "ui/mainwindow/file_list_columns.h"
#include "ui/mainwindow/file_list_ctrl.h"
#include "ui/mainwindow/list_sorting.h"
#include "ui/mainwindow/placement_tables.h"

namespace ui {

class FileListBatchView : public core::BatchView, private ListRows {
 public:
  // `batchEnded` gives the window its idle controls back. The list must outlive this object.
  FileListBatchView(FileListCtrl& list, wxComboBox& formatList,
                    const appfiles::ApplicationFiles& files, std::function<void()> batchEnded);
  ~FileListBatchView() override;

  FileListBatchView(const FileListBatchView&) = delete;
  FileListBatchView& operator=(const FileListBatchView&) = delete;

  // Each row's own number, kept through removals and sorting; never reused.
  using RowId = std::uint64_t;

  // A new checked row at the end of the list whose probe is still to answer: its duration cell
  // shows a placeholder. `inputBytes` is the file's size as the adder found it. None when a row
  // of the list already has that path: a file is listed once.
  std::optional<RowId> appendPendingRow(const std::string& path,
                                        std::optional<std::uint64_t> inputBytes);
  // A new checked row at the end of the list with its probe's answer; the row keeps the folder the
  // file was found in. None when the file is already listed.
  std::optional<RowId> appendProbedRow(const core::AddedFile& file,
                                       std::optional<std::uint64_t> inputBytes,
                                       const core::MediaProbe& probe);
  // The probe's answer for a pending row; an answer for a row that is gone is dropped. True when
  // the row was still there.
  bool probeAnswered(RowId id, const core::MediaProbe& probe);
  // The row ids, in list order.
  std::vector<RowId> rowIds() const;
  // The rows that are checked, in list order.
  std::vector<int> checkedRows() const;
  // How many rows a batch started now would convert: checked and not found unreadable.
  int rowsToConvert() const;
  // Removes the rows, whatever their order, and gives their ids, which are never seen again. The
  // rows that stay keep their selection.
  std::vector<RowId> removeRows(const std::vector<int>& rows);
  void removeAllRows();

  // Checks or unchecks every row, or turns checks round, drawing the list once.
  void checkAllRows(bool checked);
  void invertAllChecks();
  void invertChecks(const std::vector<int>& rows);

  // The whole text behind a cell: the full path of the file it names (the output's in the Output
  // column once it has one), or the whole message of a row that did not end as asked; empty
  // outside the list.
  std::string tipTextAt(int row, int column) const;

  // The source an example output name is made of: the first selected row's, else the first row's;
  // none in an empty list.
  struct RowSource {
    std::string inputPath;
    core::SourceTags tags;
  };
  std::optional<RowSource> exampleSource() const;

  // Called with a column and the width its new message needs, when the column is narrower.
  void onColumnTooNarrow(std::function<void(int column, int width)> tooNarrow) {
    columnTooNarrow_ = std::move(tooNarrow);
  }

  // Sorts the rows by a column, each row keeping its checks and what it holds; a second sort by
  // the same column turns the order round. The title shows the order.
  void sortByColumn(int column);

  // The list's columns with their titles before a language gives them theirs.
  void appendColumns();
  // Each column's title in the interface language.
  void showColumnTitles();
  // Widens each column that is too narrow for its title or a typical cell at the list's font.
  // True when a column had to be widened.
  bool widenColumnsToText();
  // The interface language changed: every row's words are made again from its state.
  void rewordRows();

  // The columns that take the list's spare width: Output, then File Name, each no narrower than
  // its title.
  StretchColumns stretchColumns() const;

  std::optional<int> rowCount() override;
  std::optional<core::BatchRow> row(int row) override;
  std::optional<std::string> selectedPresetName() override;

  // A batch starts: each row it will convert (checked and readable) says it waits, its output
  // cells emptied of an earlier batch's, so that the list shows what is queued.
  void showRowsQueued();

  // Shows one of the batch's events in its row; the end gives the window its idle controls back.
  void show(const core::BatchEvent& event);

 private:
  void rowFinished(int row, std::uint64_t outputSize, const std::optional<core::EarlyEnd>& early);
  void rowFailed(int row, const std::string& reason);
  void rowSkipped(int row);
  void rowOutputExists(int row, const std::string& outputPath);
  void rowStopped(int row);

  using Row = FileListRow;

  // ListRows: what the control draws.
  wxString cellText(long row, int column) const override;
  bool isChecked(long row) const override;
  void setChecked(long row, bool checked) override;

  std::optional<RowId> appendRow(const std::string& path, std::optional<std::uint64_t> inputBytes);
  static bool willBeConverted(const Row& row) { return row.checked && !row.unreadable; }
  void applyProbe(Row& row, const core::MediaProbe& probe);
  Row* rowAt(int row);
  const Row* rowAt(int row) const;
  void changed(int row);
  void setOutput(int row, const std::string& outputPath);
  // The row's state and the words for it; a message the column cannot hold widens it.
  void setState(int row, RowState state);
  std::string statusTextOf(const Row& row) const;
  std::string durationTextOf(const Row& row) const;
  // The words rows are made of, in the interface language: read from the language file once per
  // language, not once per row, since a folder of thousands of rows is added on this thread.
  struct RowWords {
    std::string waiting, finished, endedEarly, outputExists, stopped, noDuration;
  };
  const RowWords& rowWords() const;
  void fitMessage(int row, int column);
  void setOutputSize(int row, std::optional<std::uint64_t> bytes);
  int titleWidth(int column) const;
  // The width a column needs to show `text` whole in one of its cells.
  int cellWidthFor(const wxString& text) const;
  // The control's count, places and selection after rows were removed or moved.
  void rowsMoved(const std::vector<RowId>& selectedBefore);
  std::vector<RowId> selectedIds() const;
  std::optional<int> rowOf(RowId id) const;

  FileListCtrl& list_;
  wxComboBox& formatList_;
  const appfiles::ApplicationFiles& files_;
  std::function<void()> batchEnded_;

  std::vector<Row> rows_;                           // in list order
  std::unordered_map<RowId, std::size_t> placeOf_;  // each row's place in rows_
  std::unordered_set<std::string> listedPaths_;     // the rows' input paths
  std::function<void(int column, int width)> columnTooNarrow_;
  RowId nextId_ = 1;
  std::optional<SortOrder> sortOrder_;
  mutable std::optional<RowWords>
      rowWords_;  // read at first use; dropped when the language changes
};

}  // namespace ui
