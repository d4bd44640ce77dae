#pragma once
// Quitting loses the file list, so a list that still holds files to convert makes the window ask
// first, once per quit, with a check box that ends the question for good.

#include <functional>
#include <string>

#include "appfiles/application_files.h"
#include "ui/mainwindow/prompter.h"

namespace ui {

class QuitQuestion {
 public:
  // Stores the user's "don't ask again".
  using StopAsking = std::function<void()>;

  // The files and the prompter must outlive this object. It asks until told otherwise.
  QuitQuestion(const appfiles::ApplicationFiles& files, Prompter& prompter, StopAsking stopAsking);

  // The stored choice, as the window starts.
  void setAsking(bool asking) { asking_ = asking; }

  // Whether the window may close with `rowsToConvert` files still to convert; asks when there
  // are some. "Don't ask again" counts with Yes only: No cannot be the answer for every quit.
  bool mayQuit(int rowsToConvert);

 private:
  const appfiles::ApplicationFiles& files_;
  Prompter& prompter_;
  StopAsking stopAsking_;
  bool asking_ = true;
};

}  // namespace ui
