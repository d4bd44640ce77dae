#pragma once
// Long-lived encoder workers that take the runs of the encoder program one after another, so that
// a short file does not pay for the program's start. Each worker is a process of its own: a crash
// or hang while decoding ends that worker only, and stopping a run ends its worker, as it would
// end the encoder program. A worker that is ended is replaced by a new one at the next run.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace core {

// How the encoder program's runs are carried out: by the workers, or by one start of the encoder
// program each.
enum class EncoderChoice { Worker, Ffmpeg };

// How workers start and which runs they take.
struct WorkerSetup {
  std::vector<std::string> command;  // the worker program and its arguments
  // The encoder program whose runs go to the workers: a path, or a bare file name that stands for
  // that program wherever it lies.
  std::string standsInFor;
  // Whether a run's argument vector is one the worker carries out exactly.
  std::function<bool(const std::vector<std::string>& arguments)> takes;
};

// One worker process, running one job at a time.
class EncoderWorker {
 public:
  // Starts the worker and waits until it is ready; null, with the reason, when it cannot be.
  static std::unique_ptr<EncoderWorker> start(const std::vector<std::string>& command,
                                              std::string* error);
  ~EncoderWorker();

  std::uint32_t processId() const { return child_->id(); }
  // Hands it a job; false when it has gone.
  bool send(const std::vector<std::string>& arguments);
  // Hands each piece of the job's output to `onChunk` until the job has ended; its status then,
  // nothing when the worker ended before (crashed or was stopped).
  std::optional<int> readJob(const std::function<void(std::string_view chunk)>& onChunk);
  // Waits for a worker that has ended (readJob gave nothing) and collects it.
  platform::ExitStatus ended();

 private:
  explicit EncoderWorker(std::unique_ptr<platform::ChildProcess> child);

  std::unique_ptr<platform::ChildProcess> child_;
};

class EncoderWorkers {
 public:
  explicit EncoderWorkers(WorkerSetup setup);

  // Whether a run with these arguments goes to a worker.
  bool takes(const std::vector<std::string>& arguments) const;
  // An idle worker, or a new one; null when none can start: from then on every run goes to its
  // program, as a worker that cannot start (missing libraries) would fail every time.
  std::unique_ptr<EncoderWorker> take();
  // A worker whose last job ended by itself, for the next run.
  void giveBack(std::unique_ptr<EncoderWorker> worker);
  // Ends the idle workers and collects them.
  void endIdle();

 private:
  const WorkerSetup setup_;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<EncoderWorker>> idle_;
  bool unavailable_ = false;
};

// The program's workers: null when runs start the encoder program each (chosen so, or the build
// cannot convert in process, or the worker program does not lie beside this program).
std::shared_ptr<EncoderWorkers> encoderWorkers();
void chooseEncoder(EncoderChoice choice);
// Ends the program's idle workers and collects them, as a program without a window ends: their
// time then counts as its own, and none is left to be killed.
void endEncoderWorkers();
EncoderChoice chosenEncoder();
// Tests and benchmarks: workers of this setup from now on; nothing means none.
void useEncoderWorkers(std::optional<WorkerSetup> setup);
// The setup the program starts with: the worker program beside it standing in for ffmpeg, where
// the build converts in process; nothing otherwise.
std::optional<WorkerSetup> programWorkerSetup();

// "worker" or "ffmpeg", as options.ini and the command line spell them; nothing for another word.
std::optional<EncoderChoice> encoderChoiceFromWord(std::string_view word);
std::string_view encoderChoiceWord(EncoderChoice choice);

}  // namespace core
