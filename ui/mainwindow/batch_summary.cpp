#include "ui/mainwindow/batch_summary.h"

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
  const int converted = progress.filesDone - progress.filesFailed;
  std::string notice =
      converted == 1 ? texts.oneFileConverted : core::withNumbers(texts.filesConverted, converted);
  if (progress.filesFailed > 0)
    notice += core::withNumbers(texts.filesFailed, progress.filesFailed);
  return notice;
}

}  // namespace ui
