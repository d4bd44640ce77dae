/*
 * Probes the inputs on one thread and converts them on several, with waiting_ as the queue between
 * them. run() starts both sides and joins them; probeAll fills the queue, and the job threads
 * empty it through takeNext until probing is done or a stop comes. mutex_ guards the queue, the
 * flags, the counts and the running process ids; it is not held while the listener is told, so a
 * listener that calls stop() does not deadlock on it. Flags and counts are not reset: an object
 * serves one run.
 */
#include "cli/parallel_conversion.h"

#include <thread>

#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "core/file_conversion.h"
#include "platform/files.h"

namespace cli {

// reservations_ reads the member settings_ because the parameter has been moved from by then;
// settings_ must stay declared before it.
ParallelConversion::ParallelConversion(ConversionSettings settings, ConversionListener& listener)
    : settings_(std::move(settings)),
      listener_(listener),
      reservations_(settings_.ifOutputExists) {}

ConversionCounts ParallelConversion::run(const std::vector<core::AddedFile>& files) {
  {
    std::lock_guard lock(mutex_);
    ended_.assign(files.size(), false);
  }
  std::thread prober([this, &files] { probeAll(files); });
  std::vector<std::thread> jobs;
  // At least one job, but no more than there are files: 8 jobs for 3 files make 3 threads, 0 jobs
  // make one, and an empty list makes none.
  std::size_t jobCount = std::min<std::size_t>(std::max(settings_.jobs, 1), files.size());
  for (std::size_t i = 0; i < jobCount; ++i) jobs.emplace_back([this] { runJobs(); });
  // The prober borrows `files`, so it must end before this returns. It can be joined first because
  // the queue has no limit and it does not wait for a job.
  prober.join();
  for (std::thread& job : jobs) job.join();

  // Every file gets its line, also those a stop kept from starting.
  std::vector<bool> ended;
  {
    std::lock_guard lock(mutex_);
    ended = ended_;
  }
  int notStarted = 0;
  for (std::size_t index = 0; index < files.size(); ++index) {
    // Of 5 files with 2 ended at a stop, the other 3 are told here, whether still queued or not
    // yet probed.
    if (ended[index]) continue;
    ++notStarted;
    FileReport report;
    report.index = index;
    report.inputPath = files[index].path;
    listener_.fileNotConverted(report);
  }
  std::lock_guard lock(mutex_);
  ConversionCounts counts = counts_;
  counts.notStarted = notStarted;
  return counts;
}

void ParallelConversion::stop() {
  std::map<std::size_t, std::uint32_t> running;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    running = runningEncoders_;
  }
  probed_.notify_all();
  // An encoder that starts after this copy sees stopping_ and stops itself (core::convertFile).
  // The probes run in this process and end by themselves within their time limit.
  for (const auto& [index, processId] : running) core::stopEncoderProcess(processId);
}

void ParallelConversion::probeAll(const std::vector<core::AddedFile>& files) {
  for (std::size_t index = 0; index < files.size(); ++index) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    const std::string& path = files[index].path;
    ProbedFile file;
    file.report.index = index;
    file.report.inputPath = path;
    file.outputFolder = settings_.keepFolderStructure
                            ? core::structuredOutputFolder(settings_.outputFolder, path,
                                                           files[index].addedFromFolder)
                            : settings_.outputFolder;
    // A FIFO or a device is never opened: reading it could wait for good.
    if (platform::isSpecialFile(path)) {
      file.failure = core::kNotRegularFile;
    } else if (core::MediaProbe probe = settings_.prober->probe(path); probe.readable()) {
      // Whole seconds of the duration as the window shows it, so percentages match.
      if (probe.durationSeconds)
        file.durationSeconds =
            core::durationSecondsFromText(core::durationText(*probe.durationSeconds));
      file.report.durationSeconds = file.durationSeconds;
      file.facts = probe.sourceFacts();
      core::OutputPathChoice choice =
          reservations_.chooseName(file.outputFolder, path, settings_.preset.extension);
      file.report.outputPath = choice.path;
      file.outputExists = choice.skip;
    } else {
      file.failure = probe.failureReason;
    }
    // Told before the file is queued, since a job may take it and report its start at once.
    listener_.fileProbed(file.report);
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(file));
    probed_.notify_one();
  }
  // Reached after a stop as well. Without the flag, jobs that find the queue empty would wait for
  // good.
  std::lock_guard lock(mutex_);
  probingDone_ = true;
  probed_.notify_all();
}

bool ParallelConversion::takeNext(ProbedFile& file) {
  std::unique_lock lock(mutex_);
  probed_.wait(lock, [this] { return stopping_ || probingDone_ || !waiting_.empty(); });
  // After a stop the files still queued are left for run() to report; without one, an empty queue
  // here means that probing is done.
  if (stopping_ || waiting_.empty()) return false;
  file = std::move(waiting_.front());
  waiting_.pop_front();
  return true;
}

void ParallelConversion::runJobs() {
  ProbedFile file;
  while (takeNext(file)) {
    if (!file.failure.empty()) {
      file.report.outputPath.clear();
      listener_.fileFailed(file.report, file.failure);
      fileEnded(file.report, &ConversionCounts::failed);
    } else if (file.outputExists) {
      listener_.fileSkipped(file.report);
      fileEnded(file.report, &ConversionCounts::outputExists);
    } else {
      convert(file);
    }
  }
}

void ParallelConversion::convert(ProbedFile& file) {
  FileReport& report = file.report;
  // Below zero so that a first reading of 0 seconds counts as progress: of the readings 0, 3, 0, 5
  // the second 0 is dropped.
  double reached = -1;
  // mutex_ must be free here, as the callbacks lock it. They borrow `report` and `reached` from
  // this call, so they must not run after it.
  core::FileConversionResult result = core::convertFile(
      settings_.encoderProgram, settings_.preset, report.inputPath,
      {reservations_, file.outputFolder, report.outputPath,
       file.outputFolder == settings_.outputFolder ? std::string() : settings_.outputFolder},
      file.facts,
      {.outputChosen =
           [&](const std::string& outputPath, const std::string&) {
             // Another program may have taken the chosen name since: the next free one is used.
             report.outputPath = outputPath;
             listener_.fileStarted(report);
           },
       .started =
           [&](std::uint32_t processId) {
             std::lock_guard lock(mutex_);
             if (processId != 0) runningEncoders_[report.index] = processId;
           },
       .output =
           [&](std::string_view chunk) {
             // A chunk that begins inside a progress line reads as 0 seconds: keep the most
             // reached.
             auto elapsed = core::elapsedSecondsFromOutput(chunk);
             if (!elapsed || *elapsed <= reached) return;
             reached = *elapsed;
             std::string percent = core::progressText(reached, file.durationSeconds);
             if (!percent.empty()) listener_.fileProgress(report, reached, percent);
           },
       .stopRequested =
           [&] {
             std::lock_guard lock(mutex_);
             return stopping_;
           }});
  // A failure without an output path stays a failure below even during a stop, while one with a
  // path then counts as stopped.
  report.outputPath = result.outputPath;
  {
    std::lock_guard lock(mutex_);
    runningEncoders_.erase(report.index);
    // On a terminal Ctrl+C reaches the encoders too, and one may end before the stop is seen.
    if (stopping_ && result.end == core::FileConversionEnd::Failed && !report.outputPath.empty())
      result.end = core::FileConversionEnd::Stopped;
  }
  switch (result.end) {
    case core::FileConversionEnd::Converted:
      listener_.fileConverted(report, result.outputSize);
      fileEnded(report, &ConversionCounts::converted);
      break;
    case core::FileConversionEnd::Failed:
      listener_.fileFailed(report, result.failureReason);
      fileEnded(report, &ConversionCounts::failed);
      break;
    case core::FileConversionEnd::Stopped:
      listener_.fileStopped(report);
      fileEnded(report, &ConversionCounts::stopped);
      break;
  }
}

// `counter` picks the field to raise: &ConversionCounts::failed adds one to counts_.failed. The
// callers have told the listener beforehand; the mark in ended_ keeps run() from reporting the
// file again as not started.
void ParallelConversion::fileEnded(const FileReport& file, int ConversionCounts::*counter) {
  std::lock_guard lock(mutex_);
  ++(counts_.*counter);
  // vector<bool> packs its flags, so even marks for different files need the lock.
  ended_[file.index] = true;
}

}  // namespace cli
