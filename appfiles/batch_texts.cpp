#include "appfiles/batch_texts.h"

#include "appfiles/interface_texts.h"

namespace appfiles {
namespace {

std::string textOr(const ApplicationFiles& files, const TextKey& key, const char* english) {
  std::string text = readInterfaceText(files, key);
  return text.empty() ? english : text;
}

}  // namespace

BatchTexts readBatchTexts(const ApplicationFiles& files) {
  using namespace texts;
  return {
      textOr(files, kFilesAtOnceMenu, "Files at Once"),
      textOr(files, kOnePerCoreItem, "One per Core"),
      textOr(files, kSecondsLeftText, "%1 s left"),
      textOr(files, kMinutesLeftText, "%1 min left"),
      textOr(files, kHoursLeftText, "%1 h %2 min left"),
      textOr(files, kOneFileConvertedText, "1 file converted"),
      textOr(files, kFilesConvertedText, "%1 files converted"),
      textOr(files, kFilesFailedText, ", %1 failed"),
  };
}

}  // namespace appfiles
