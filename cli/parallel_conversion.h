#pragma once
// Converting a list of files with up to N encoders at once. One thread probes the inputs in their
// given order and chooses each one's output name; N job threads take the probed files in that
// order, reserve the name on disk and run their encoders. Names are therefore handed out in input
// order whatever N is (unless another program takes one first).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/folder_tree.h"
#include "core/media_probe.h"
#include "core/output_path.h"
#include "core/output_reservation.h"
#include "core/preset_catalogue.h"
#include "core/source_facts.h"

namespace cli {

// One input file, as the listener hears of it.
struct FileReport {
  std::size_t index = 0;  // among the inputs, from 0
  std::string inputPath;
  std::string outputPath;                 // empty when the file never got one
  std::optional<double> durationSeconds;  // once the probe has read it
};

// Told of every file's course, from the job threads (several at once).
class ConversionListener {
 public:
  virtual ~ConversionListener() = default;
  // From the probing thread, in input order, as each file has been probed (its duration set when
  // the probe could read one), mostly well before the file starts.
  virtual void fileProbed(const FileReport& /*file*/) {}
  virtual void fileStarted(const FileReport& file) = 0;
  // The seconds the encoder has reached and the percentage that makes, e.g. "42.17%"; only ever
  // growing.
  virtual void fileProgress(const FileReport& file, double reachedSeconds,
                            const std::string& percent) = 0;
  virtual void fileConverted(const FileReport& file, std::uint64_t outputSize) = 0;
  virtual void fileFailed(const FileReport& file, const std::string& reason) = 0;
  // Its encoder was stopped and its partial output removed.
  virtual void fileStopped(const FileReport& file) = 0;
  // A stop came before the file started; told once the run has ended, in input order.
  virtual void fileNotConverted(const FileReport& file) = 0;
  // Its output (outputPath) exists and the run was to skip such files: it was not converted.
  virtual void fileSkipped(const FileReport& file) = 0;
};

struct ConversionCounts {
  int converted = 0;
  int failed = 0;
  int stopped = 0;
  int notStarted = 0;    // left untouched by a stop
  int outputExists = 0;  // skipped, as asked, because the output exists
};

struct ConversionSettings {
  std::string encoderProgram;
  std::shared_ptr<const core::MediaProber> prober;
  core::FormatPreset preset;
  std::string outputFolder;  // ends with a separator
  int jobs = 1;
  // A file found in a folder given is written below that folder's name and sub-folders.
  bool keepFolderStructure = false;
  core::ExistingOutputPolicy ifOutputExists = core::ExistingOutputPolicy::Number;
};

class ParallelConversion {
 public:
  ParallelConversion(ConversionSettings settings, ConversionListener& listener);

  // Converts `files`; returns once every file has ended or a stop has ended the running ones.
  ConversionCounts run(const std::vector<core::AddedFile>& files);

  // From any thread: no further file starts, and every running encoder is stopped.
  void stop();

 private:
  // A file whose probe has been read: either its output path is reserved, or it failed.
  struct ProbedFile {
    FileReport report;
    std::string outputFolder;  // where its output goes
    int durationSeconds = 0;
    core::SourceFacts facts;  // from the same probe
    std::string failure;
    bool outputExists = false;  // to be skipped
  };

  void probeAll(const std::vector<core::AddedFile>& files);
  void runJobs();
  bool takeNext(ProbedFile& file);
  void convert(ProbedFile& file);
  // Counts the file's end and tells the listener of it.
  void fileEnded(const FileReport& file, int ConversionCounts::*counter);

  const ConversionSettings settings_;
  ConversionListener& listener_;
  core::OutputReservations reservations_;

  std::mutex mutex_;  // guards everything below
  std::condition_variable probed_;
  std::deque<ProbedFile> waiting_;
  bool probingDone_ = false;
  bool stopping_ = false;
  std::map<std::size_t, std::uint32_t> runningEncoders_;  // by file index
  ConversionCounts counts_;
  std::vector<bool> ended_;  // by file index
};

}  // namespace cli
