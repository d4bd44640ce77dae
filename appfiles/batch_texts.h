#pragma once
// The texts of Active > Files at Once, of the window title's progress and of the notice at the end
// of a batch. A language file written before these texts existed lacks them: each missing one is
// the English text, so no menu item or title part is ever blank.

#include <string>

#include "appfiles/application_files.h"

namespace appfiles {

struct BatchTexts {
  std::string filesAtOnceMenu;  // "Files at Once"
  std::string onePerCoreItem;   // "One per Core"
  // The time left, with "%1" (and "%2" for the minutes after the hours).
  std::string secondsLeft;
  std::string minutesLeft;
  std::string hoursLeft;
  // The notice: "1 file converted" or "%1 files converted", then ", %1 failed" when files failed.
  std::string oneFileConverted;
  std::string filesConverted;
  std::string filesFailed;
};

// From the current language file.
BatchTexts readBatchTexts(const ApplicationFiles& files);

}  // namespace appfiles
