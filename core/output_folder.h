#pragma once
// The output folder as output paths are built from it, and as the user gives it.

#include <optional>
#include <string>
#include <string_view>

namespace core {

// `folder` with one trailing separator, as output paths are built from it ("" stays "").
std::string folderWithSeparator(const std::string& folder);

// The folder typed in the window's field as a full path: a leading "~" (alone or before a
// separator) is the user's home folder. Nothing when it is still relative: the window's working
// folder is none the user chose or can see, so a relative folder would land somewhere unexpected.
std::optional<std::string> fullOutputFolder(std::string_view typed);

// The folder given on the command line as a full path: "~" as the shell would have read it (a
// quoted one reaches the program as it is), anything else relative against the working folder.
std::string commandLineOutputFolder(std::string_view given);

}  // namespace core
