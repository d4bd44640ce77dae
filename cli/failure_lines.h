#pragma once
// What tarnvox-convert writes per file with --quiet: a line for each file that failed, and for
// each converted file whose source could not go to the Trash as asked; nothing for the others.

#include <cstdio>
#include <mutex>

#include "cli/conversion_report.h"

namespace cli {

class FailureLines : public ConversionReport {
 public:
  FailureLines(std::FILE* out, const ShownPaths& paths) : ConversionReport(paths), out_(out) {}

  void show(const core::BatchEvent& event) override;

 private:
  std::FILE* out_;
  std::mutex mutex_;  // the batch's threads report at once
};

}  // namespace cli
