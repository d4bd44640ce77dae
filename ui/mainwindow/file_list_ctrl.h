#pragma once
// The file list control: a report list in the toolkit's virtual mode, whose rows live with their
// owner and are asked for only as they are drawn, so that a library of ten thousand files costs
// the control nothing per row.

#include <wx/listctrl.h>

namespace ui {

// What the list shows, by 0-based row; the owner keeps the control's item count equal to its
// rows' count.
class ListRows {
 public:
  virtual ~ListRows() = default;
  virtual wxString cellText(long row, int column) const = 0;
  virtual bool isChecked(long row) const = 0;
  virtual void setChecked(long row, bool checked) = 0;
};

class FileListCtrl : public wxListCtrl {
 public:
  FileListCtrl(wxWindow* parent, wxWindowID id, long style);

  // The rows to show from now on; nullptr shows none. `rows` must outlive its use here.
  void showRows(ListRows* rows);

  // The owner's check marks, whoever asks: the window's commands, the user's clicks, tests.
  bool IsItemChecked(long item) const override;
  void CheckItem(long item, bool check) override;

 protected:
  wxString OnGetItemText(long item, long column) const override;
  bool OnGetItemIsChecked(long item) const override;

 private:
  void takeClickedCheck(wxListEvent& event);

  ListRows* rows_ = nullptr;
};

}  // namespace ui
