#pragma once
// Adding input files to the list: what a new row shows of a file, and the files a dropped folder
// stands for.

#include <string>
#include <vector>

#include "core/media_probe.h"

namespace core {

// The texts of a new row, apart from the status.
struct InputFileRow {
  std::string path;      // File Name
  std::string duration;  // Time Length: the probed duration, or the no-duration text
  std::string size;      // Size, e.g. "1024.00kb" or "1.00Mb"
};

// The row of `path` with its probe's duration and its size (an unreadable size counts as 0).
// `noDurationText` stands in column 1 when the probe names no duration.
InputFileRow describeInputFile(const MediaProbe& probe, const std::string& path,
                               const std::string& noDurationText);

// As above, probing `path` with the encoder program on the calling thread.
InputFileRow describeInputFile(const std::string& encoderProgram, const std::string& path,
                               const std::string& noDurationText);

// The files that dropped paths stand for: a file for itself, a folder for the files directly
// inside it, sorted by name. Anything else is left out. (The window's old way; filesForAddedPaths
// in core/folder_tree.h walks whole trees.)
std::vector<std::string> filesForDroppedPaths(const std::vector<std::string>& paths);

}  // namespace core
