#pragma once
// The file list as the batch sees it: the one place that knows the list's columns and what each
// row holds beyond its cells. Every call runs on the window's thread (the worker's calls are
// carried over by UiThreadBatchView).

#include <functional>
#include <string>

#include <wx/combobox.h>
#include <wx/listctrl.h>

#include "appfiles/application_files.h"
#include "core/batch_view.h"
#include "core/input_files.h"

namespace ui {

// The file list's columns, in the order the list shows them.
enum FileListColumn : int {
  kFileNameColumn = 0,    // the input path
  kTimeLengthColumn = 1,  // the duration text
  kProgressColumn = 2,    // the status
  kSizeColumn = 3,        // the input's size
  kOutputColumn = 4,      // the output path
  kFileSizeColumn = 5,    // the output's size
};

class FileListBatchView : public core::BatchView {
 public:
  // `batchEnded` gives the window its idle controls back.
  FileListBatchView(wxListCtrl& list, wxComboBox& formatList,
                    const appfiles::ApplicationFiles& files, std::function<void()> batchEnded);

  // A new checked row at the end of the list; `unreadable` when the probe found no duration.
  void appendRow(const core::InputFileRow& file, bool unreadable);

  std::optional<int> rowCount() override;
  std::optional<core::BatchRow> row(int row) override;
  std::optional<std::string> selectedPresetName() override;

  void outputChosen(int row, const std::string& outputPath) override;
  void progress(int row, const std::string& status,
                std::optional<std::uint64_t> outputSize) override;
  void rowFinished(int row, std::uint64_t outputSize) override;
  void rowFailed(int row, const std::string& reason) override;
  void rowSkipped(int row) override;
  void rowStopped(int row) override;
  void batchEnded() override;

 private:
  bool isRow(int row) const;
  void setCell(int row, FileListColumn column, const std::string& text);
  std::string cell(int row, FileListColumn column) const;

  wxListCtrl& list_;
  wxComboBox& formatList_;
  const appfiles::ApplicationFiles& files_;
  std::function<void()> batchEnded_;
};

}  // namespace ui
