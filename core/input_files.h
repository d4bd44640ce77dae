#pragma once
// Adding input files to the list: what a new row shows of a file, and the files a dropped folder
// stands for.

#include <string>
#include <vector>

namespace core {

// The texts of a new row, apart from the status.
struct InputFileRow {
  std::string path;      // File Name
  std::string duration;  // Time Length: the probed duration, or the no-duration text
  std::string size;      // Size, e.g. "1024.00kb" or "1.00Mb"
};

// Probes `path` with the encoder program and reads its size (an unreadable size counts as 0).
// `noDurationText` stands for the duration when the probe names none.
InputFileRow describeInputFile(const std::string& encoderProgram, const std::string& path,
                               const std::string& noDurationText);

// The files that dropped paths stand for: a file for itself, a folder for the files directly
// inside it, sorted by name. Anything else is left out.
std::vector<std::string> filesForDroppedPaths(const std::vector<std::string>& paths);

}  // namespace core
