// Active > Output Names...: the naming of the next batch's outputs, chosen in a dialog whose
// example is made of a row of the list.

#include "core/preset_catalogue.h"
#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

// Shown when the list is empty: a tagged track, so that every field shows what it gives.
NamingExample madeUpExample() {
  return {"01 So What.flac",
          {{"artist", "Miles Davis"},
           {"album", "Kind of Blue"},
           {"title", "So What"},
           {"track", "1"},
           {"disc", "1"},
           {"date", "1959"},
           {"genre", "Jazz"}},
          ""};
}

}  // namespace

void CMyIDEDlg::editOutputNames() {
  if (refuseWhileConverting()) return;
  NamingExample example = madeUpExample();
  if (auto source = conversion_->fileList().exampleSource())
    example = {source->inputPath, source->tags, ""};
  const core::FormatPreset* preset =
      core::findPreset(presetRows_, toUtf8(formatList_->GetStringSelection()));
  if (!preset && !presetRows_.empty()) preset = &presetRows_.front();
  if (preset) example.catalogueExtension = preset->extension;
  if (std::optional<appfiles::OutputNaming> chosen =
          prompter_.editOutputNaming(files_, outputChoices_->naming(), example))
    outputChoices_->chooseNaming(*chosen);
}

}  // namespace ui
