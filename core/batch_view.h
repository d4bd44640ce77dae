#pragma once
// What the batch worker and the progress monitor reach of the window: the file list and the few
// controls a batch changes. The window carries every call out on its own thread (the worker waits
// for it); tests keep the list in memory.

#include <stdexcept>
#include <string>

namespace core {

// The file list's columns.
enum ListColumn : int {
  kFileNameColumn = 0,    // the input path
  kTimeLengthColumn = 1,  // the duration text
  kProgressColumn = 2,    // the status
  kSizeColumn = 3,        // the input's size
  kOutputColumn = 4,      // the output path
  kFileSizeColumn = 5,    // the output's size
};

// Thrown by a view whose window has closed; the worker then ends at once.
class BatchViewGone : public std::runtime_error {
 public:
  BatchViewGone() : std::runtime_error("the window has closed") {}
};

class BatchView {
 public:
  virtual ~BatchView() = default;

  // Rows are counted from 0.
  virtual int rowCount() = 0;
  virtual bool isChecked(int row) = 0;
  virtual std::string cellText(int row, int column) = 0;
  virtual void setCellText(int row, int column, const std::string& text) = 0;
  virtual void uncheck(int row) = 0;
  // The display name selected in the format list.
  virtual std::string selectedPresetName() = 0;

  // The end of a batch: the output-folder field and the format list enabled again, the Convert
  // button's start icon, the Active menu's first item with its start label.
  virtual void enableInputFields() = 0;
  virtual void showConvertIcon() = 0;
  virtual void showStartLabel() = 0;

  // A row converted: posted, the worker goes on at once; the window marks the row finished and
  // unchecks it. `rowNumber` counts from 1.
  virtual void postRowFinished(int rowNumber) = 0;
  // The row in hand when the user stopped the batch: the window shows the stop text in its
  // status column.
  virtual void markRowStopped(int row) = 0;
};

}  // namespace core
