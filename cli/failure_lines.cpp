#include "cli/failure_lines.h"

#include "cli/printable_text.h"

namespace cli {

void FailureLines::show(const core::BatchEvent& event) {
  if (event.kind == core::BatchEventKind::Converted && !event.originalKept.empty()) {
    // Converted, but the Trash asked for did not take its source: not to be missed either.
    std::lock_guard lock(mutex_);
    std::fprintf(out_, "%s: original kept: %s\n", shownInput(event.row).c_str(),
                 printable(event.originalKept).c_str());
    std::fflush(out_);
    return;
  }
  // Skipping was asked for, and a stop is the user's: neither is a failure.
  if (event.kind != core::BatchEventKind::Failed) return;
  std::lock_guard lock(mutex_);
  // The same line as without --quiet.
  std::fprintf(out_, "%s: ERROR: %s\n", shownInput(event.row).c_str(),
               printable(event.text).c_str());
  std::fflush(out_);
}

}  // namespace cli
