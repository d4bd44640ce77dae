#pragma once
// What tarnvox-convert writes of its run: the batch's events as they come, the probes' news of the
// files' durations, and the files a stop kept from starting.

#include <optional>
#include <string>
#include <vector>

#include "core/batch_event.h"
#include "core/folder_tree.h"

namespace cli {

class ConversionReport {
 public:
  // `files` are the run's inputs, by row; they must outlive the report.
  explicit ConversionReport(const std::vector<core::AddedFile>& files) : files_(files) {}
  virtual ~ConversionReport() = default;

  // From the probing thread, in input order, mostly well before the file starts.
  virtual void fileProbed(int /*row*/, std::optional<double> /*durationSeconds*/) {}
  // The batch's news, from its threads (several at once).
  virtual void show(const core::BatchEvent& event) = 0;
  // A stop came before the file started; told once the run has ended, in input order.
  virtual void fileNotConverted(int /*row*/) {}

 protected:
  const std::string& inputPath(int row) const { return files_.at(row).path; }

 private:
  const std::vector<core::AddedFile>& files_;
};

}  // namespace cli
