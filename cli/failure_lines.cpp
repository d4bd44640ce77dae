#include "cli/failure_lines.h"

#include "cli/printable_text.h"

namespace cli {

void FailureLines::fileFailed(const FileReport& file, const std::string& reason) {
  std::lock_guard lock(mutex_);
  // The same line as without --quiet.
  std::fprintf(out_, "%s: ERROR: %s\n", printable(file.inputPath).c_str(),
               printable(reason).c_str());
  std::fflush(out_);
}

}  // namespace cli
