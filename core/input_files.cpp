/*
 * Turns an input path into the texts of its row, and dropped paths into a flat list of files. The
 * overload that takes an encoder program probes the path and passes the result to the other one,
 * so both word a row alike.
 */
#include "core/input_files.h"

#include <algorithm>

#include "core/encoder_output.h"
#include "platform/files.h"

namespace core {

InputFileRow describeInputFile(const MediaProbe& probe, const std::string& path,
                               const std::string& noDurationText) {
  InputFileRow row;
  row.path = path;
  row.duration = durationText(probe, noDurationText);
  row.size = sizeText(platform::fileSize(path).value_or(0), "kb");
  return row;
}

InputFileRow describeInputFile(const std::string& encoderProgram, const std::string& path,
                               const std::string& noDurationText) {
  return describeInputFile(makeEncoderMediaProber(encoderProgram)->probe(path), path,
                           noDurationText);
}

std::vector<std::string> filesForDroppedPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (platform::isDirectory(path)) {
      // Sorting each folder's files before appending them keeps the dropped paths in their given
      // order. Nothing removes duplicates: a file dropped along with its folder is listed twice.
      std::vector<std::string> inside = platform::filesInFolder(path);
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    } else if (platform::pathExists(path)) {
      files.push_back(path);
    }
  }
  return files;
}

}  // namespace core
