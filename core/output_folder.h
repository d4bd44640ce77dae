#pragma once
// The output folder as output paths are built from it.

#include <string>

namespace core {

// `folder` with one trailing separator, as output paths are built from it ("" stays "").
std::string folderWithSeparator(const std::string& folder);

}  // namespace core
