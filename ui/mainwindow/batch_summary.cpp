/*
 * Words a batch's numbers by filling the templates of the language texts; no state is kept between
 * calls. The title and the notice are made from a BatchProgress, the status line from BatchCounts
 * and a duration that batchTookText words. A template's placeholders are filled by position, so
 * the order of the values passed here must match the language files.
 */
#include "ui/mainwindow/batch_summary.h"

#include <algorithm>
#include <cmath>

#include "ui/mainwindow/application_title.h"

namespace ui {

std::string batchTitle(const core::BatchProgress& progress, const appfiles::BatchTexts& texts) {
  std::string title = std::string(kApplicationTitle) + " - " + std::to_string(progress.filesDone) +
                      "/" + std::to_string(progress.filesTotal) + " - " +
                      std::to_string(progress.percent) + "%";
  if (progress.secondsLeft) {
    title += " - " + core::timeLeftText(*progress.secondsLeft,
                                        {texts.secondsLeft, texts.minutesLeft, texts.hoursLeft});
  }
  return title;
}

std::string batchEndNotice(const core::BatchProgress& progress, const appfiles::BatchTexts& texts) {
  // filesDone includes the failed files: 42 done with 2 failed gives 40 converted.
  const int converted = progress.filesDone - progress.filesFailed;
  std::string notice =
      converted == 1 ? texts.oneFileConverted : core::withNumbers(texts.filesConverted, converted);
  if (progress.filesFailed > 0)
    notice += core::withNumbers(texts.filesFailed, progress.filesFailed);
  return notice;
}

std::string batchEndSummary(const core::BatchCounts& counts, double seconds, bool stopped,
                            const appfiles::StatusLineTexts& texts) {
  // The order sets %1 to %4. With 1 failed and 2 skipped, %2 is 3.
  const std::string values[] = {
      std::to_string(counts.converted), std::to_string(counts.failed + counts.skipped),
      std::to_string(counts.outputExists + counts.stopped), batchTookText(seconds, texts)};
  std::string summary = core::withValues(texts.endSummary, values);
  // Converted, and counted so, but short: the user should look at those files.
  if (counts.endedEarly > 0) {
    // The finished line becomes %1 of the next template, so the language decides where the
    // addition goes. The stopped text below wraps the result in the same way.
    const std::string withEarly[] = {summary, std::to_string(counts.endedEarly)};
    summary = core::withValues(texts.endedEarlySummary, withEarly);
  }
  if (!stopped) return summary;
  const std::string whole[] = {summary};
  return core::withValues(texts.stoppedSummary, whole);
}

std::string batchTookText(double seconds, const appfiles::StatusLineTexts& texts) {
  // Rounded before it is split, so 59.5 s gives 60 and reads as 1 min 0 s, not 60 s. A negative
  // time counts as 0.
  const long total = std::max(0L, std::lround(seconds));
  const int hours = static_cast<int>(total / 3600);
  const int minutes = static_cast<int>(total % 3600 / 60);
  const int rest = static_cast<int>(total % 60);
  // From an hour up the seconds are dropped: 10925 s gives 3 h 2 min, without the last 5 s.
  if (hours > 0) return core::withNumbers(texts.tookHours, hours, minutes);
  if (minutes > 0) return core::withNumbers(texts.tookMinutes, minutes, rest);
  return core::withNumbers(texts.tookSeconds, rest);
}

}  // namespace ui
