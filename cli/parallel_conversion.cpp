#include "cli/parallel_conversion.h"

#include <thread>

#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "core/file_conversion.h"

namespace cli {

ParallelConversion::ParallelConversion(ConversionSettings settings, ConversionListener& listener)
    : settings_(std::move(settings)), listener_(listener) {}

ConversionCounts ParallelConversion::run(const std::vector<std::string>& files) {
  std::thread prober([this, &files] { probeAll(files); });
  std::vector<std::thread> jobs;
  std::size_t jobCount = std::min<std::size_t>(std::max(settings_.jobs, 1), files.size());
  for (std::size_t i = 0; i < jobCount; ++i) jobs.emplace_back([this] { runJobs(); });
  prober.join();
  for (std::thread& job : jobs) job.join();

  std::lock_guard lock(mutex_);
  ConversionCounts counts = counts_;
  counts.notStarted =
      static_cast<int>(files.size()) - counts.converted - counts.failed - counts.stopped;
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
  for (const auto& [index, processId] : running) core::stopEncoderProcess(processId);
}

void ParallelConversion::probeAll(const std::vector<std::string>& files) {
  for (std::size_t index = 0; index < files.size(); ++index) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    ProbedFile file;
    file.report.index = index;
    file.report.inputPath = files[index];
    core::MediaProbe probe = settings_.prober->probe(files[index]);
    if (probe.readable()) {
      // Whole seconds of the duration as the window shows it, so percentages match.
      if (probe.durationSeconds)
        file.durationSeconds =
            core::durationSecondsFromText(core::durationText(*probe.durationSeconds));
      file.report.durationSeconds = file.durationSeconds;
      file.facts = probe.sourceFacts();
      file.report.outputPath =
          reservations_.reserve(settings_.outputFolder, files[index], settings_.preset.extension);
    } else {
      file.failure = probe.failureReason;
    }
    listener_.fileProbed(file.report);
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(file));
    probed_.notify_one();
  }
  std::lock_guard lock(mutex_);
  probingDone_ = true;
  probed_.notify_all();
}

bool ParallelConversion::takeNext(ProbedFile& file) {
  std::unique_lock lock(mutex_);
  probed_.wait(lock, [this] { return stopping_ || probingDone_ || !waiting_.empty(); });
  if (stopping_ || waiting_.empty()) return false;
  file = std::move(waiting_.front());
  waiting_.pop_front();
  return true;
}

void ParallelConversion::runJobs() {
  ProbedFile file;
  while (takeNext(file)) {
    if (!file.failure.empty()) {
      count(&ConversionCounts::failed);
      listener_.fileFailed(file.report, file.failure);
    } else {
      convert(file);
    }
  }
}

void ParallelConversion::convert(ProbedFile& file) {
  FileReport& report = file.report;
  // The name was reserved when the file was probed; should another program have taken it since,
  // the next free one is used, so that nothing is ever overwritten.
  if (core::pathExists(report.outputPath))
    report.outputPath =
        reservations_.reserve(settings_.outputFolder, report.inputPath, settings_.preset.extension);
  listener_.fileStarted(report);
  double reached = -1;
  core::FileConversionResult result = core::convertFile(
      settings_.encoderProgram, settings_.preset, report.inputPath, report.outputPath, file.facts,
      {.started =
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
  {
    std::lock_guard lock(mutex_);
    runningEncoders_.erase(report.index);
    // On a terminal Ctrl+C reaches the encoders too, and one may end before the stop is seen.
    if (stopping_ && result.end == core::FileConversionEnd::Failed)
      result.end = core::FileConversionEnd::Stopped;
  }
  switch (result.end) {
    case core::FileConversionEnd::Converted:
      count(&ConversionCounts::converted);
      listener_.fileConverted(report, result.outputSize);
      break;
    case core::FileConversionEnd::Failed:
      count(&ConversionCounts::failed);
      listener_.fileFailed(report, result.failureReason);
      break;
    case core::FileConversionEnd::Stopped:
      count(&ConversionCounts::stopped);
      listener_.fileStopped(report);
      break;
  }
}

void ParallelConversion::count(int ConversionCounts::*counter) {
  std::lock_guard lock(mutex_);
  ++(counts_.*counter);
}

}  // namespace cli
