#pragma once
// Active > Keep Folder Structure, Active > When the Output Exists (Number, Skip or Overwrite) and
// Active > Embed Folder Art, Active > Save Beside Each Source and Active > Move the Originals to
// the Trash: where the next batch writes its outputs, what it does with a name that is taken,
// whether a folder's cover goes into outputs whose source has none and what becomes of a converted
// source, remembered in options.ini; also how outputs are named, which Active > Output Names...
// chooses. A change during
// a batch applies to the next batch.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <wx/frame.h>
#include <wx/menu.h>

#include "appfiles/application_files.h"
#include "appfiles/interface_texts.h"
#include "appfiles/output_choices.h"
#include "appfiles/output_names.h"
#include "core/output_name_pattern.h"
#include "core/output_path.h"
#include "ui/mainwindow/main_window_ids.h"

namespace ui {

class OutputChoicesMenu {
 public:
  // Appends the items to `active` and handles their commands on `window`; all three must outlive
  // this object. Until loadStoredChoices() the structure is not kept and taken names are numbered.
  OutputChoicesMenu(wxFrame& window, wxMenu& active, const appfiles::ApplicationFiles& files);

  // The stored choices, read once options.ini has been prepared. A stored name pattern that cannot
  // name a file (edited by hand) gives way to the default; the message says so.
  std::optional<std::string> loadStoredChoices();
  // The items' texts in the current language.
  void showTexts();

  bool keepFolderStructure() const { return onOff_[kKeepStructure].on; }
  bool embedFolderArt() const { return onOff_[kFolderArt].on; }
  bool besideSource() const { return onOff_[kBesideSource].on; }
  bool trashOriginals() const { return onOff_[kTrashOriginals].on; }
  bool writeReplayGain() const { return onOff_[kReplayGain].on; }
  bool normalizeLoudness() const { return onOff_[kNormalize].on; }
  // Called when outputs start or stop going beside their sources, and once the stored choice is
  // read: the output folder is then not used.
  void onBesideSourceChanged(std::function<void(bool beside)> changed) {
    besideSourceChanged_ = std::move(changed);
  }
  appfiles::IfOutputExists ifOutputExists() const { return ifOutputExists_; }
  // The choice in the batch's terms.
  core::ExistingOutputPolicy existingOutputPolicy() const;

  const appfiles::OutputNaming& naming() const { return naming_; }
  const core::NamePattern& namePattern() const { return namePattern_; }
  // The user's naming from the dialog, which only accepts a pattern that names a file; stored.
  void chooseNaming(const appfiles::OutputNaming& naming);

 private:
  void chooseOnOff(std::size_t item, bool on);
  void chooseIfOutputExists(appfiles::IfOutputExists choice);
  void showCheckMarks();

  const appfiles::ApplicationFiles& files_;
  // The on/off items in menu order: the first before the submenu, the others after it.
  struct OnOffItem {
    int command;
    const appfiles::TextKey* label;
    bool (*read)(const appfiles::ApplicationFiles&);
    bool (*store)(const appfiles::ApplicationFiles&, bool);
    bool on;
    wxMenuItem* item;
  };
  static constexpr std::size_t kKeepStructure = 0, kFolderArt = 1, kBesideSource = 2,
                               kTrashOriginals = 3, kReplayGain = 4, kNormalize = 5;
  std::array<OnOffItem, 6> onOff_;
  std::function<void(bool)> besideSourceChanged_;
  appfiles::IfOutputExists ifOutputExists_ = appfiles::IfOutputExists::Number;
  appfiles::OutputNaming naming_;
  core::NamePattern namePattern_;
  wxMenuItem* submenu_ = nullptr;
  std::array<wxMenuItem*, 3> items_{};  // in the order of appfiles::IfOutputExists
};

}  // namespace ui
