#include "core/tag_copy.h"

namespace core {

#ifndef TARNVOX_HAVE_LIBAV
std::optional<std::string> copyWithTagsInProcess(
    const std::string&, const std::string&, const std::string&,
    const std::vector<std::pair<std::string, std::string>>&) {
  return std::nullopt;
}
#endif

}  // namespace core
