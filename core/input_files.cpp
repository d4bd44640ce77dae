#include "core/input_files.h"

#include <algorithm>

#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "platform/files.h"

namespace core {

InputFileRow describeInputFile(const std::string& encoderProgram, const std::string& path,
                               const std::string& noDurationText) {
  InputFileRow row;
  row.path = path;
  row.duration =
      durationTextFromProbe(probeMediaInfo(encoderProgram, path)).value_or(noDurationText);
  row.size = sizeText(platform::fileSize(path).value_or(0), "kb");
  return row;
}

std::vector<std::string> filesForDroppedPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (platform::isDirectory(path)) {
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
