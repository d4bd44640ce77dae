#pragma once
// The texts of Active > Files at Once, of the window title's progress, of the notice at the end of
// a batch and of the status line that says how it ended. A language file written before these texts
// existed lacks them: each missing one is the English text, so no menu item or title part is ever
// blank.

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

// The status line's account of a batch's end; "%1" to "%4" stand for numbers and texts.
struct StatusLineTexts {
  std::string endSummary;      // "%1 converted, %2 failed, %3 skipped in %4"
  std::string stoppedSummary;  // "Stopped: %1", %1 the summary
  // The time the batch took, in one of three units.
  std::string tookSeconds;        // "%1 s"
  std::string tookMinutes;        // "%1 min %2 s"
  std::string tookHours;          // "%1 h %2 min"
  std::string endedEarlySummary;  // "%1, %2 ended early", %1 the summary
};

// From the current language file.
StatusLineTexts readStatusLineTexts(const ApplicationFiles& files);

}  // namespace appfiles
