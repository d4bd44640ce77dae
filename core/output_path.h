#pragma once
// Naming output files: the input's base name in the output folder, numbered "-1", "-2", ... when
// the name is taken, so that no existing file is ever overwritten.

#include <functional>
#include <string>

namespace core {

// The file name without its folder and without its last extension: "/in/live.set.wav" gives
// "live.set", "/in/noext" gives "noext", "/in/.hidden" gives "".
std::string baseNameOf(const std::string& path);

// folder + base name + extension, or folder + base name + "-n" + extension with the first n from 1
// at which `isTaken` is false. `folder` ends with a separator.
std::string freeOutputPath(const std::string& folder, const std::string& inputPath,
                           const std::string& extension,
                           const std::function<bool(const std::string&)>& isTaken);

}  // namespace core
