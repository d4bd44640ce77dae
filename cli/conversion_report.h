#pragma once
// What tarnvox-convert writes of its run: the batch's events as they come, the probes' news of the
// files' durations, and the files a stop kept from starting.

#include <optional>
#include <string>
#include <vector>

#include "cli/printable_text.h"
#include "cli/shown_paths.h"
#include "core/batch_event.h"

namespace cli {

class ConversionReport {
 public:
  // `paths` names the run's files; it must outlive the report.
  explicit ConversionReport(const ShownPaths& paths) : paths_(paths) {}
  virtual ~ConversionReport() = default;

  // From the probing thread, in input order, mostly well before the file starts.
  virtual void fileProbed(int /*row*/, std::optional<double> /*durationSeconds*/) {}
  // The batch's news, from its threads (several at once).
  virtual void show(const core::BatchEvent& event) = 0;
  // The files a stop came before, in input order; told once the run has ended.
  virtual void filesNotStarted(const std::vector<int>& /*rows*/) {}

 protected:
  std::size_t fileCount() const { return paths_.fileCount(); }
  // The names as the lines show them; names come from outside and are never written raw.
  std::string shownInput(int row) const { return printable(paths_.input(row)); }
  std::string shownOutput(int row, const std::string& outputPath) const {
    return printable(paths_.output(row, outputPath));
  }

 private:
  const ShownPaths& paths_;
};

}  // namespace cli
