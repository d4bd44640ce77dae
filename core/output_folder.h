#pragma once
// The output folder: created with every missing level before a conversion writes into it.

#include <string>

namespace core {

// True when a folder stands at `path` afterwards.
bool createFolderWithParents(const std::string& path);

// `folder` with one trailing separator, as output paths are built from it ("" stays "").
std::string folderWithSeparator(const std::string& folder);

}  // namespace core
