/*
 * Keeps encoder processes alive between jobs, so that a run can reuse one instead of starting a
 * program. A run gets the shared pool from encoderWorkers(), asks takes() whether its arguments
 * suit, then takes a worker, sends the job, reads it to its end line and gives the worker back.
 * The pool's mutex guards the idle list and the unavailable flag; a second one guards the
 * program-wide setup, choice and pool. Workers are started, and ended by endIdle(), outside both
 * locks, because that can take time.
 */
#include "core/encoder_workers.h"

#include "core/encoder_command.h"
#include "core/encoder_worker_protocol.h"
#include "core/transcode.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/program_names.h"

namespace core {
namespace {

constexpr std::size_t kReadSize = 4096;
// What a worker may print before it is ready (a loader's complaint) that is kept as the reason.
constexpr std::size_t kKeptStartText = 2048;

}  // namespace

EncoderWorker::EncoderWorker(std::unique_ptr<platform::ChildProcess> child)
    : child_(std::move(child)) {}

EncoderWorker::~EncoderWorker() {
  // An idle worker reads the end of its input and ends; one in the middle of a job is stopped.
  child_->closeInput();
  platform::stopChild(child_->id(), std::chrono::milliseconds(50));
  // Collects the ended process, so that none is left behind once the object is gone.
  child_->wait();
}

std::unique_ptr<EncoderWorker> EncoderWorker::start(const std::vector<std::string>& command,
                                                    std::string* error) {
  std::string startError;
  std::unique_ptr<platform::ChildProcess> child = platform::ChildProcess::start(
      command, &startError, {.inputPipe = true, .livesWithProgram = true});
  if (!child) {
    if (error) *error = startError;
    return nullptr;
  }
  std::string said;
  char buffer[kReadSize];
  while (said.find(kWorkerReadyLine) == std::string::npos) {
    std::size_t count = child->read(buffer, sizeof buffer);
    // The output ended before the ready line came, so the worker is gone. Whatever it printed is
    // the best reason to report.
    if (count == 0) {
      child->wait();
      if (error) *error = said.empty() ? "the encoder worker ended as it started" : said;
      return nullptr;
    }
    if (said.size() < kKeptStartText) said.append(buffer, count);
  }
  return std::unique_ptr<EncoderWorker>(new EncoderWorker(std::move(child)));
}

bool EncoderWorker::send(const std::vector<std::string>& arguments) {
  // EncoderRun takes false as a sign that this worker has ended, and tries another.
  return child_->writeInput(jobMessage(arguments));
}

std::optional<int> EncoderWorker::readJob(
    const std::function<void(std::string_view chunk)>& onChunk) {
  // Each job gets a fresh reader, and bytes after the end line in the same read are dropped. This
  // works because a worker is sent its next job only after the last one was read to its end.
  JobOutputReader reader;
  char buffer[kReadSize];
  while (std::size_t count = child_->read(buffer, sizeof buffer)) {
    if (std::optional<int> status = reader.feed(std::string_view(buffer, count), onChunk))
      return status;
  }
  // The output closed without an end line: the worker ended or was stopped in the middle of the
  // job. The caller then takes the status from ended().
  return std::nullopt;
}

platform::ExitStatus EncoderWorker::ended() {
  return child_->wait();
}

EncoderWorkers::EncoderWorkers(WorkerSetup setup) : setup_(std::move(setup)) {}

bool EncoderWorkers::takes(const std::vector<std::string>& arguments) const {
  if (arguments.empty()) return false;
  const std::string& program = arguments.front();
  // When the setup names a bare "ffmpeg", a full path such as "/usr/bin/ffmpeg" matches too, by
  // its file name. When it names a path, only that same path matches.
  const bool bareName = platform::fileNameOf(setup_.standsInFor) == setup_.standsInFor;
  const bool standsIn = program == setup_.standsInFor ||
                        (bareName && platform::fileNameOf(program) == setup_.standsInFor);
  // A missing encoder program is reported as missing: the probe and the covers need it too.
  if (!standsIn || !setup_.takes(arguments) || !platform::findProgram(program)) return false;
  // The answer can be out of date by the time a worker is asked for, so take() checks the flag
  // again.
  std::lock_guard lock(mutex_);
  return !unavailable_;
}

std::unique_ptr<EncoderWorker> EncoderWorkers::take() {
  {
    std::lock_guard lock(mutex_);
    if (unavailable_) return nullptr;
    // The worker given back last goes out first. It may have ended while idle, which is not
    // checked here but shows when send() fails.
    if (!idle_.empty()) {
      std::unique_ptr<EncoderWorker> worker = std::move(idle_.back());
      idle_.pop_back();
      return worker;
    }
  }
  std::string error;
  // Started without the lock, so other runs can take and return workers meanwhile. Several runs
  // that find the list empty each start their own.
  std::unique_ptr<EncoderWorker> worker = EncoderWorker::start(setup_.command, &error);
  if (!worker) {
    std::lock_guard lock(mutex_);
    // One failed start turns this pool off for good, so later runs start the encoder program
    // directly instead of each waiting for another failure.
    unavailable_ = true;
  }
  return worker;
}

void EncoderWorkers::giveBack(std::unique_ptr<EncoderWorker> worker) {
  // The worker must have reported the end of its job; otherwise the next run would read leftover
  // text as its own.
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(worker));
}

void EncoderWorkers::endIdle() {
  // Declared outside the locked block, so the workers are destroyed, and their processes waited
  // for, after the lock is released. Workers busy with a job are not in the list and carry on.
  std::vector<std::unique_ptr<EncoderWorker>> ending;
  {
    std::lock_guard lock(mutex_);
    ending.swap(idle_);
  }
}

namespace {

struct ProgramWorkers {
  std::mutex mutex;
  std::optional<WorkerSetup> setup;
  EncoderChoice choice = EncoderChoice::Worker;
  std::shared_ptr<EncoderWorkers> workers;  // made at the first run that asks
};

ProgramWorkers& programWorkers() {
  // Never destroyed: rows may still run while the program ends.
  static auto* workers = [] {
    auto* made = new ProgramWorkers;
    made->setup = programWorkerSetup();
    return made;
  }();
  return *workers;
}

}  // namespace

std::optional<WorkerSetup> programWorkerSetup() {
  const std::string program = platform::joinPath(platform::executableFolder(),
                                                 platform::programFileName("tarnvox-encoder"));
  if (!canTranscodeInProcess() || !platform::isExecutableFile(program)) return std::nullopt;
  // The program's bare file name is given, so takes() accepts it under any folder. Arguments that
  // transcodeRefusal() objects to are left to the encoder program itself.
  return WorkerSetup{
      {program},
      platform::fileNameOf(encoderProgram()),
      [](const std::vector<std::string>& arguments) { return !transcodeRefusal(arguments); }};
}

std::shared_ptr<EncoderWorkers> encoderWorkers() {
  ProgramWorkers& program = programWorkers();
  std::lock_guard lock(program.mutex);
  // Asked anew for each run, so a changed choice applies from the next run on. The pool is kept
  // while the choice is different.
  if (program.choice != EncoderChoice::Worker || !program.setup) return nullptr;
  if (!program.workers) program.workers = std::make_shared<EncoderWorkers>(*program.setup);
  return program.workers;
}

void endEncoderWorkers() {
  std::shared_ptr<EncoderWorkers> workers;
  {
    ProgramWorkers& program = programWorkers();
    std::lock_guard lock(program.mutex);
    // The copy keeps the pool alive after the lock is released, even if useEncoderWorkers()
    // replaces it meanwhile.
    workers = program.workers;
  }
  if (workers) workers->endIdle();
}

void chooseEncoder(EncoderChoice choice) {
  ProgramWorkers& program = programWorkers();
  std::lock_guard lock(program.mutex);
  program.choice = choice;
}

EncoderChoice chosenEncoder() {
  ProgramWorkers& program = programWorkers();
  std::lock_guard lock(program.mutex);
  // Reports what runs will really use: with Worker chosen but no setup, the answer is Ffmpeg.
  return program.choice == EncoderChoice::Worker && program.setup ? EncoderChoice::Worker
                                                                  : EncoderChoice::Ffmpeg;
}

void useEncoderWorkers(std::optional<WorkerSetup> setup) {
  ProgramWorkers& program = programWorkers();
  std::lock_guard lock(program.mutex);
  program.setup = std::move(setup);
  // Runs under way hold their own reference to the old pool and give their workers back to it. The
  // next encoderWorkers() call builds a new pool from the new setup.
  program.workers.reset();
}

// The words have to match exactly, in lower case; for anything else the caller gets nothing and no
// default.
std::optional<EncoderChoice> encoderChoiceFromWord(std::string_view word) {
  if (word == "worker") return EncoderChoice::Worker;
  if (word == "ffmpeg") return EncoderChoice::Ffmpeg;
  return std::nullopt;
}

std::string_view encoderChoiceWord(EncoderChoice choice) {
  return choice == EncoderChoice::Worker ? "worker" : "ffmpeg";
}

}  // namespace core
