/*
 * Checks the protocol without any process, by feeding streams made with the writing functions to
 * the matching readers. The same stream is cut into pieces of several sizes, down to single bytes,
 * and has to give the same result each time.
 */
#include "core/encoder_worker_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

TEST(JobReader, TakesJobsWhateverBytesTheirArgumentsHoldAndHoweverTheyArrive) {
  // Covers what would break a format based on separators: line feeds, quotes, an empty argument, a
  // zero byte and a forged end line. The last job has no arguments and travels as "job 0\n".
  const std::vector<std::vector<std::string>> jobs = {
      {"ffmpeg", "-y", "-i", "a\nb \"c\".flac", "-f", "mp3", "./-out.mp3"},
      {"ffmpeg", "", std::string("nul\0inside", 10),
       "\x1e"
       "end 0\n",
       "音乐.mp3"},
      {}};
  std::string stream;
  for (const auto& job : jobs) stream += jobMessage(job);
  // One byte at a time, as a pipe may deliver it, and all at once.
  for (std::size_t piece : {std::size_t{1}, stream.size()}) {
    JobReader reader;
    std::vector<std::vector<std::string>> read;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.feed(std::string_view(stream).substr(at, piece));
      while (auto job = reader.next()) read.push_back(*job);
    }
    EXPECT_EQ(read, jobs) << "pieces of " << piece;
    EXPECT_FALSE(reader.malformed());
  }
}

TEST(JobReader, StopsForGoodAtAStreamThatIsNotJobs) {
  // In turn: a wrong first word, a count that is no number, an argument longer than its length
  // says, and a count above the limit.
  for (const std::string stream : {"hello\n", "job x\n", "job 1\n3\nabcd\n", "job 99999999\n"}) {
    JobReader reader;
    reader.feed(stream);
    EXPECT_FALSE(reader.next()) << stream;
    EXPECT_TRUE(reader.malformed()) << stream;
    // Even a whole, correct job is refused afterwards, since the reader stays malformed.
    reader.feed(jobMessage({"ffmpeg"}));
    EXPECT_FALSE(reader.next()) << stream;
  }
}

TEST(JobOutputReader, SplitsTheJobsTextFromItsEndLineAcrossChunks) {
  // The literals are split after \x1e because a following "b" would be read as another hexadecimal
  // digit of the escape.
  const std::string output = printableJobText(
                                 "size=  1kB time=00:00:01.00\r'a\x1e"
                                 "b.mp3': x\n") +
                             jobEndLine(1);
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, output.size()}) {
    JobOutputReader reader;
    std::string text;
    std::optional<int> status;
    for (std::size_t at = 0; at < output.size() && !status; at += piece)
      status = reader.feed(std::string_view(output).substr(at, piece),
                           [&](std::string_view part) { text += part; });
    EXPECT_EQ(status, 1) << "pieces of " << piece;
    // The separator in a file name never passes for the end of the job.
    EXPECT_EQ(text, "size=  1kB time=00:00:01.00\r'a?b.mp3': x\n");
  }
  // One reader serves two jobs in a row, which shows that the end line resets its state.
  JobOutputReader reader;
  EXPECT_EQ(reader.feed(jobEndLine(0), [](std::string_view) {}), 0);
  EXPECT_EQ(reader.feed(jobEndLine(1), [](std::string_view) {}), 1);  // the next job's end
}

}  // namespace
}  // namespace core
