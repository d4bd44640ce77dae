#pragma once
// The window's side of the choices options.ini remembers: each is stored as the user makes it,
// and the window's place, size and maximized state and the column widths as the window closes. The
// first store that fails in a run is shown to the user, naming the file.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appfiles/application_files.h"
#include "appfiles/remembered_choices.h"

namespace ui {

class WindowSettings {
 public:
  using ShowMessage = std::function<void(const std::string& text)>;

  // The files must outlive this object.
  WindowSettings(const appfiles::ApplicationFiles& files, ShowMessage showMessage);

  appfiles::RememberedChoices read() const;

  void presetChosen(const std::string& presetName);
  void languageChosen(appfiles::Language language);
  void toolbarChosen(bool shown);
  void gridLinesChosen(bool shown);
  void askBeforeQuittingChosen(bool ask);

  // As the window goes no message can be shown any more, so a failure goes to the log. `window`
  // is the rectangle to come back to, none when the window is maximized or minimized now (the
  // one stored before stays).
  void windowClosing(const std::optional<appfiles::WindowRect>& window, bool maximized,
                     const std::vector<int>& columnWidths);

 private:
  void check(bool stored);
  std::string failureText() const;

  const appfiles::ApplicationFiles& files_;
  ShowMessage showMessage_;
  bool failureShown_ = false;
};

}  // namespace ui
