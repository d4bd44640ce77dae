/*
 * Lets the window close at once when no rows are left or asking has ended; otherwise the
 * prompter's answer decides.
 */
#include "ui/mainwindow/quit_question.h"

#include "appfiles/interface_texts.h"
#include "ui/mainwindow/application_title.h"

namespace ui {

QuitQuestion::QuitQuestion(const appfiles::ApplicationFiles& files, Prompter& prompter,
                           StopAsking stopAsking)
    : files_(files), prompter_(prompter), stopAsking_(std::move(stopAsking)) {}

bool QuitQuestion::mayQuit(int rowsToConvert) {
  if (rowsToConvert == 0 || !asking_) return true;
  const CheckedAnswer answer = prompter_.askYesNoWithCheckBox(
      appfiles::readInterfaceText(files_, appfiles::texts::kQuitUnconvertedText), kApplicationTitle,
      appfiles::readInterfaceText(files_, appfiles::texts::kDontAskAgainText));
  if (answer.yes && answer.checked) {
    // The callback returns nothing to this object, so without this a later mayQuit(3) would ask
    // again.
    asking_ = false;
    // Must hold a callable: an empty std::function throws std::bad_function_call here.
    stopAsking_();
  }
  return answer.yes;
}

}  // namespace ui
