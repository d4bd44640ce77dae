#pragma once
// What tarnvox-convert writes per file with --quiet: a line for each file that failed, and nothing
// for the others.

#include <cstdio>
#include <mutex>

#include "cli/parallel_conversion.h"

namespace cli {

class FailureLines : public ConversionListener {
 public:
  explicit FailureLines(std::FILE* out) : out_(out) {}

  void fileStarted(const FileReport&) override {}
  void fileProgress(const FileReport&, double, const std::string&) override {}
  void fileConverted(const FileReport&, std::uint64_t) override {}
  void fileFailed(const FileReport& file, const std::string& reason) override;
  void fileStopped(const FileReport&) override {}
  void fileNotConverted(const FileReport&) override {}
  // Skipping was asked for: no failure.
  void fileSkipped(const FileReport&) override {}

 private:
  std::FILE* out_;
  std::mutex mutex_;  // the job threads report at once
};

}  // namespace cli
