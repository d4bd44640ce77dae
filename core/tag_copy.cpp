/*
 * Without FFmpeg's library, the copy reports itself unavailable and answers with a reason,
 * touching no file.
 */
#include "core/tag_copy.h"

namespace core {

#ifndef TARNVOX_HAVE_LIBAV
bool canCopyTagsInProcess() {
  return false;
}

std::optional<std::string> copyWithTagsInProcess(
    const std::string&, const std::string&, const std::string&,
    const std::vector<std::pair<std::string, std::string>>&) {
  return std::string("this build has no FFmpeg library to copy with");
}
#endif

}  // namespace core
