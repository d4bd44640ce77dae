/*
 * Passes each choice to its store function and turns the returned success flag into at most one
 * message a run, through check(). Closing takes its own path, which stores several values and logs
 * one warning for all of them.
 */
#include "ui/mainwindow/window_settings.h"

#include <wx/log.h>

#include "appfiles/interface_texts.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

WindowSettings::WindowSettings(const appfiles::ApplicationFiles& files, ShowMessage showMessage)
    : files_(files), showMessage_(std::move(showMessage)) {}

appfiles::RememberedChoices WindowSettings::read() const {
  return appfiles::readRememberedChoices(files_);
}

void WindowSettings::presetChosen(const std::string& presetName) {
  check(appfiles::storePresetName(files_, presetName));
}

void WindowSettings::languageChosen(appfiles::Language language) {
  check(appfiles::storeLanguage(files_, language));
}

void WindowSettings::toolbarChosen(bool shown) {
  check(appfiles::storeToolbarShown(files_, shown));
}

void WindowSettings::gridLinesChosen(bool shown) {
  check(appfiles::storeGridLinesShown(files_, shown));
}

void WindowSettings::askBeforeQuittingChosen(bool ask) {
  check(appfiles::storeAskBeforeQuitting(files_, ask));
}

void WindowSettings::windowClosing(const std::optional<appfiles::WindowRect>& window,
                                   bool maximized, const std::vector<int>& columnWidths) {
  bool stored = !window || appfiles::storeWindowRect(files_, *window);
  // The store call stands before `&& stored` so that it runs even after an earlier failure: a
  // rectangle that could not be stored does not keep the maximized state or the column widths from
  // being tried.
  stored = appfiles::storeWindowMaximized(files_, maximized) && stored;
  stored = appfiles::storeColumnWidths(files_, columnWidths) && stored;
  if (!stored) wxLogWarning("%s", fromUtf8(failureText()));
}

// Once is enough: the same file fails the same way at the next choice.
void WindowSettings::check(bool stored) {
  if (stored || failureShown_) return;
  // Set before the message is shown, so that a store failing while the message is still open does
  // not bring up a second one.
  failureShown_ = true;
  showMessage_(failureText());
}

std::string WindowSettings::failureText() const {
  return appfiles::readInterfaceText(files_, appfiles::texts::kOptionsNotSavedText) +
         files_.optionsFilePath;
}

}  // namespace ui
