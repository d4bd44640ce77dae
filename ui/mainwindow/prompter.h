#pragma once
// Every message box, file dialog and folder dialog of the program goes through this interface, so
// that the window never depends on a person being there to answer: the program passes a toolkit
// implementation, the tests a scripted one.

#include <optional>
#include <string>
#include <vector>

#include "appfiles/application_files.h"
#include "appfiles/output_names.h"
#include "core/source_tags.h"
#include "core/user_preset.h"

namespace ui {

enum class MessageIcon { None, Warning };

// The answer to a question with a check box under it ("Don't ask again").
struct CheckedAnswer {
  bool yes = false;
  bool checked = false;
};

// The source the output-names dialog makes its example of: the selected row's, or a made-up one.
struct NamingExample {
  std::string inputPath;
  core::SourceTags tags;
  std::string catalogueExtension;  // of the chosen preset, e.g. ".MP3"
};

class Prompter {
 public:
  virtual ~Prompter() = default;

  // A message with an OK button; returns once the user has closed it.
  virtual void showMessage(const std::string& text, const std::string& caption,
                           MessageIcon icon) = 0;
  // A question with Yes and No buttons and the exclamation icon; true for Yes.
  virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
  // The same with a check box labelled `checkBoxLabel` under the question, unchecked at first.
  virtual CheckedAnswer askYesNoWithCheckBox(const std::string& text, const std::string& caption,
                                             const std::string& checkBoxLabel) = 0;
  // The multi-select open dialog for input files ("All Files (*.*)"); the chosen full paths in
  // the dialog's order, or none when the user cancels.
  virtual std::vector<std::string> chooseFiles() = 0;
  // The folder picker with an instruction text; the chosen folder, or nothing when cancelled.
  virtual std::optional<std::string> chooseFolder(const std::string& title,
                                                  const std::string& startFolder) = 0;
  // The presets dialog over the user's presets; the presets as the user left them with OK, or
  // nothing when cancelled. `builtInNames` are the names they may not take.
  virtual std::optional<std::vector<core::UserPreset>> editPresets(
      const appfiles::ApplicationFiles& files, const std::vector<core::UserPreset>& presets,
      const std::vector<std::string>& builtInNames) = 0;
  // The output-names dialog over `naming`, its example made of `example`; the naming as the user
  // left it with OK, or nothing when cancelled.
  virtual std::optional<appfiles::OutputNaming> editOutputNaming(
      const appfiles::ApplicationFiles& files, const appfiles::OutputNaming& naming,
      const NamingExample& example) = 0;
};

}  // namespace ui
