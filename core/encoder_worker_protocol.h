#pragma once
// What the encoder worker and this program say to each other. The worker reads jobs on its
// standard input, each the argument vector one run of the encoder program would have been given,
// and answers each with the console text that run would print, then an end line with its status.
// A record separator, which the worker never lets through in a job's text, starts every line of
// its own, so that no file name in that text can pass for one.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr char kWorkerLineMark = '\x1e';
// What the worker prints once it is ready for jobs.
inline constexpr std::string_view kWorkerReadyLine = "\x1eready\n";

// A job as the worker reads it: "job COUNT\n", then each argument as "LENGTH\n" and its bytes and
// "\n", so that any byte of a path goes through.
std::string jobMessage(const std::vector<std::string>& arguments);

// The worker's side: takes its standard input as it arrives and hands out whole jobs.
class JobReader {
 public:
  void feed(std::string_view bytes);
  // The next whole job; nothing until one has arrived, or for good once the input is malformed.
  std::optional<std::vector<std::string>> next();
  bool malformed() const { return malformed_; }

 private:
  std::optional<std::size_t> readNumber(std::string_view prefix);

  std::string buffer_;
  std::size_t at_ = 0;
  bool malformed_ = false;
};

// A job's text as the worker may print it: any other control character than tab, line feed and
// carriage return becomes "?".
std::string printableJobText(std::string_view text);

// The line that ends a job, with the status the encoder program would have ended with.
std::string jobEndLine(int status);

// This program's side: splits the worker's output into the job's text and its end line.
class JobOutputReader {
 public:
  // Hands the text of the job in `chunk` to `onText`; the status once the end line has come,
  // after which the rest of the chunk is ignored.
  std::optional<int> feed(std::string_view chunk,
                          const std::function<void(std::string_view text)>& onText);

 private:
  bool inEndLine_ = false;
  std::string endLine_;
};

}  // namespace core
