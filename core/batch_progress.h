#pragma once
// A batch's overall progress as a front shows it: the files done of the files it converts, the
// percentage weighted by each file's duration, and the time left estimated from the rate so far.
// Pure: the front brings the events and the clock.

#include <map>
#include <optional>
#include <span>
#include <string>

namespace core {

// One file that a batch converts or will convert.
struct FileWork {
  // None until known; such a file weighs as much as the known ones do on average.
  std::optional<double> durationSeconds;
  double reachedSeconds = 0;  // how far its encoder has got
  bool ended = false;         // converted or failed: it counts whole
};

struct BatchProgress {
  int filesDone = 0;  // converted or failed
  int filesFailed = 0;
  int filesTotal = 0;
  int percent = 0;  // 0 to 100, rounded down, so 100 only once every file has ended
  // None before there is a rate: nothing has been converted yet, or no time has passed.
  std::optional<double> secondsLeft;
};

// The progress of `files` after `elapsedSeconds` of the batch. Each file weighs its duration (at
// least one second, so that a file too short to measure still counts).
BatchProgress batchProgress(std::span<const FileWork> files, double elapsedSeconds);

// Follows one batch from its events, keyed by row (or by file number on the command line).
class BatchProgressTracker {
 public:
  // Forgets the last batch.
  void clear();
  // A file the batch is expected to convert, waiting for now. Planning a row again gives it its
  // duration once that is known.
  void plan(int row, std::optional<double> durationSeconds);
  // The row's encoder starts; a row started that was not planned joins the batch.
  void rowStarted(int row, std::optional<double> durationSeconds);
  // Planned rows before `row` that have neither started nor ended leave the batch. A front whose
  // rows are taken up in order calls this as each row is taken up: the rows it passed over (the
  // user unchecked them meanwhile) will not be converted.
  void passedRowsBefore(int row);
  // The encoder of a running row has reached `seconds`; a lower reading (a chunk that began inside
  // a progress line) changes nothing.
  void rowReached(int row, double seconds);
  void rowConverted(int row);
  void rowFailed(int row);
  // The row will not be converted (its output exists and the user chose to skip such rows): it
  // leaves the batch, weighing neither as done nor as work left.
  void rowLeft(int row);

  BatchProgress progress(double elapsedSeconds) const;
  // The running row nearest the top of the list.
  std::optional<int> firstRunningRow() const;

 private:
  struct TrackedRow {
    FileWork work;
    bool started = false;
    bool failed = false;
  };
  void end(int row, bool failed);

  std::map<int, TrackedRow> rows_;
};

// A time left as a front says it: seconds under a minute (rounded up to a multiple of five), whole
// minutes under an hour, hours and minutes from there on (minutes rounded up).
struct TimeLeft {
  enum class Unit { Seconds, Minutes, HoursAndMinutes };
  Unit unit = Unit::Seconds;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};
TimeLeft roundedTimeLeft(double seconds);

// The texts a time left is said in, one per unit; "%1" stands for the first number (seconds,
// minutes or hours) and "%2" for the minutes after the hours.
struct TimeLeftTexts {
  std::string seconds;
  std::string minutes;
  std::string hoursAndMinutes;
};
inline const TimeLeftTexts kEnglishTimeLeftTexts{"%1 s left", "%1 min left", "%1 h %2 min left"};

std::string timeLeftText(double seconds, const TimeLeftTexts& texts);

// `text` with "%1" replaced by `first` and "%2" by `second`.
std::string withNumbers(std::string_view text, int first, int second = 0);

// `text` with "%1" to "%9" replaced by the values, in order; a mark without a value stays.
std::string withValues(std::string_view text, std::span<const std::string> values);

}  // namespace core
