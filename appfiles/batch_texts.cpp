/*
 * Fills the two text structs with one readInterfaceText lookup per field; the strings are copies,
 * so they must be read again after a change of language.
 */
#include "appfiles/batch_texts.h"

#include "appfiles/interface_texts.h"

namespace appfiles {

BatchTexts readBatchTexts(const ApplicationFiles& files) {
  using namespace texts;
  // Values are matched to fields by position: keep the order of BatchTexts, since swapped strings
  // would still compile.
  return {
      readInterfaceText(files, kFilesAtOnceMenu),
      readInterfaceText(files, kOnePerCoreItem),
      readInterfaceText(files, kSecondsLeftText),
      readInterfaceText(files, kMinutesLeftText),
      readInterfaceText(files, kHoursLeftText),
      readInterfaceText(files, kOneFileConvertedText),
      readInterfaceText(files, kFilesConvertedText),
      readInterfaceText(files, kFilesFailedText),
  };
}

StatusLineTexts readStatusLineTexts(const ApplicationFiles& files) {
  using namespace texts;
  // Read across, then down, to follow the field order of StatusLineTexts.
  return {
      readInterfaceText(files, kEndSummaryText),  readInterfaceText(files, kStoppedSummaryText),
      readInterfaceText(files, kTookSecondsText), readInterfaceText(files, kTookMinutesText),
      readInterfaceText(files, kTookHoursText),   readInterfaceText(files, kEndedEarlySummaryText),
  };
}

}  // namespace appfiles
