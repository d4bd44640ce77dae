/*
 * Checks how the encoder's console text becomes durations, progress, sizes and failure reasons.
 * The text helpers come first, because the parsers build on their results for a missing mark: find
 * gives -1, and left and right give an empty text for a negative length. The other tests feed in
 * short pieces of ffmpeg output and compare the parsed value. One test reads the English language
 * file from the source tree, so it needs TARNVOX_SOURCE_DIR to point there.
 */
#include "core/encoder_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/text.h"
#include "platform/profile_file.h"

namespace core {
namespace {

TEST(TextPrimitives, CutAndReadNumbers) {
  EXPECT_EQ(find("abc", "c"), 2);
  EXPECT_EQ(find("abc", "x"), -1);
  EXPECT_EQ(left("abc", -1), "");
  EXPECT_EQ(left("abc", 9), "abc");
  EXPECT_EQ(right("abc", 2), "bc");
  EXPECT_EQ(right("abc", -4), "");
  EXPECT_EQ(trim(" \t\r\nx y\v\f "), "x y");
  // Reading stops at the first character that is no digit, and a text that does not start with a
  // number gives 0.
  EXPECT_EQ(toInt("  -12ab"), -12);
  EXPECT_EQ(toInt("x1"), 0);
  // A number too large for an int stops at the largest int instead of wrapping.
  EXPECT_EQ(toInt("99999999999"), 2147483647);
  EXPECT_DOUBLE_EQ(toReal(" 23.45,"), 23.45);
  EXPECT_DOUBLE_EQ(toReal("1e2x"), 100.0);
  // An infinity would spread into the elapsed time and the percentage, so the word counts as no
  // number.
  EXPECT_DOUBLE_EQ(toReal("inf"), 0.0);
  EXPECT_DOUBLE_EQ(toReal(""), 0.0);
}

// The cut goes to the first full stop wherever it is. For "N/A" that is the one in "0.000000",
// which leaves " N/A, start: 0". With no full stop at all, find gives -1 and left returns an empty
// text, which still differs from no duration.
TEST(DurationTextFromProbe, CutsFromMarkerToFirstFullStop) {
  struct Case {
    const char* output;
    std::optional<std::string> expected;
  } cases[] = {
      {"  Duration: 00:03:25.12, start: 0.000000, bitrate: 128 kb/s", " 00:03:25"},
      {"x\nDuration: 01:02:03.99, start", " 01:02:03"},
      {"Duration: N/A, start: 0.000000, bitrate: N/A", " N/A, start: 0"},
      {"Duration: 00:00:07", ""},
      {"t.txt: Invalid data found when processing input", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(durationTextFromProbe(c.output), c.expected) << c.output;
}

// A time without colons is all seconds, so "time=83.45" gives 83.45. When "bitrate=" comes first,
// nothing is left before it to hold a time, and the result is 0.0 rather than nothing, because
// both marks are in the chunk.
TEST(ElapsedSecondsFromOutput, ReadsTimeBeforeBitrate) {
  struct Case {
    const char* chunk;
    std::optional<double> expected;
  } cases[] = {
      {"size=    1234kB time=00:01:23.45 bitrate= 121.4kbits/s", 83.45},
      {"time=83.45 bitrate= 121.4kbits/s", 83.45},
      {"time=00:00:10.50 bitrate=", 10.5},
      {"time=01:00:00.00 bitrate=", 3600.0},
      {"bitrate= 128.0kbits/s\rsize= 12kB time=00:00:10.00 bitrate= 128.0kbits/s", 0.0},
      {"size= 12kB time=00:00:10.00", std::nullopt},
      {"Duration: 00:00:05.00", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<double> got = elapsedSecondsFromOutput(c.chunk);
    // Presence is compared first and stops the test on a difference, so both values may be
    // dereferenced below.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.chunk;
    if (got) {
      // A tolerance, because 60 + 23.45 need not be the same double as 83.45.
      EXPECT_NEAR(*got, *c.expected, 1e-9) << c.chunk;
    }
  }
}

TEST(DurationSecondsFromText, ReadsHoursMinutesSeconds) {
  EXPECT_EQ(durationSecondsFromText(" 00:03:25"), 205);
  EXPECT_EQ(durationSecondsFromText(" 01:02:03"), 3723);
  // The first part is read as hours even when only two are there: "00" is hours, the minutes are
  // empty, and "03" is seconds.
  EXPECT_EQ(durationSecondsFromText("00:03"), 3);
  // Text without numbers gives 0, for which progressText shows nothing.
  EXPECT_EQ(durationSecondsFromText("Unknown format"), 0);
  EXPECT_EQ(durationSecondsFromText(""), 0);
}

TEST(ProgressText, TwoDecimalsUnclampedAndEmptyForNoDuration) {
  // 83.45 * 100 / 205 is 40.707, rounded to two decimals.
  EXPECT_EQ(progressText(83.45, 205), "40.71%");
  EXPECT_EQ(progressText(205.5, 205), "100.24%");
  EXPECT_EQ(progressText(39.17, 205), "19.11%");
  // A duration of 0 (an empty or "N/A" text) has no finite percentage.
  EXPECT_EQ(progressText(10.0, 0), "");
  EXPECT_EQ(progressText(0.0, 0), "");
}

TEST(SizeText, KilobytesBelowOneMegabyte) {
  EXPECT_EQ(sizeText(0, "Kb"), "0.00Kb");
  EXPECT_EQ(sizeText(1536, "Kb"), "1.50Kb");
  EXPECT_EQ(sizeText(1023, "Kb"), "1.00Kb");
  // The unit is chosen before rounding: 1048575 / 1024 is 1023.999, still below 1024, so it stays
  // in kilobytes although it prints as 1024.00. One byte more changes to "Mb".
  EXPECT_EQ(sizeText(1048575, "kb"), "1024.00kb");
  EXPECT_EQ(sizeText(1048576, "kb"), "1.00Mb");
  EXPECT_EQ(sizeText(5767168, "kb"), "5.50Mb");
}

// Lines are tried from the last one back, and the first that is no summary wins.
TEST(FailureReasonFromOutput, SkipsFfmpegSummaryLines) {
  EXPECT_EQ(failureReasonFromOutput(
                "  Duration: 00:00:02.00\nAutomatic encoder selection failed for output stream "
                "#0:0. Default encoder for format amr (codec amr_nb) is probably disabled. Please "
                "choose an encoder manually.\nError selecting an encoder for stream 0:0\n"),
            "Automatic encoder selection failed for output stream #0:0. Default encoder for "
            "format amr (codec amr_nb) is probably disabled. Please choose an encoder manually.");
  EXPECT_EQ(failureReasonFromOutput("x\n/in/a.wav: No such file or directory\n"),
            "/in/a.wav: No such file or directory");
  EXPECT_EQ(failureReasonFromOutput("[mp3 @ 0x55d0] Invalid sample rate\r\nConversion failed!\r\n"),
            "Invalid sample rate");
  // With nothing but summary lines, the last of them is returned, so the user still gets a text.
  EXPECT_EQ(failureReasonFromOutput("Conversion failed!\n"), "Conversion failed!");
  // Blank lines are dropped before the search, so nothing is left to report.
  EXPECT_EQ(failureReasonFromOutput(" \n\r"), "");
  // A source without sound: said plainly, not as ffmpeg's advice on the map.
  EXPECT_EQ(failureReasonFromOutput("Stream map '0:a:0' matches no streams.\nTo ignore this, add a "
                                    "trailing '?' to the map.\n"),
            "the file holds no audio");
}

// The search goes back from the end, past lines such as "video:0kB" that hold no time. In the
// first case '\r' parts two progress lines, and the later one, 15.46, counts.
TEST(LastReachedSecondsFromOutput, TheLastProgressLineOfAWholeRun) {
  struct Case {
    const char* output;
    std::optional<double> reached;
  };
  for (const Case& c : {
           Case{"  Duration: 00:00:42.00\nsize=  1kB time=00:00:01.00 bitrate= 1k\rsize=  2kB "
                "time=00:00:15.46 bitrate= 128.3kbits/s speed=20x    \nvideo:0kB audio:242kB\n",
                15.46},
           Case{"size=  2kB time=00:01:02.50 bitrate= 1k", 62.5},
           Case{"  Duration: 00:00:42.00\nConversion failed!\n", std::nullopt},
           Case{"", std::nullopt},
       }) {
    EXPECT_EQ(lastReachedSecondsFromOutput(c.output), c.reached) << c.output;
  }
}

TEST(EndedClearlyShort, MoreThanTwoSecondsAndTwoPercent) {
  // 40 s are missing, above both 2 s and 2% of 42 s, which is 0.84 s.
  EXPECT_TRUE(endedClearlyShort(2, 42));
  EXPECT_FALSE(endedClearlyShort(41.9, 42));  // rounding and padding
  // 2% of 300 s is 6 s, so 4 s missing passes and the 10 s below do not.
  EXPECT_FALSE(endedClearlyShort(296, 300));  // 4 s, but not 2% of a long file
  EXPECT_TRUE(endedClearlyShort(290, 300));
  EXPECT_FALSE(endedClearlyShort(0.5, 2.4));  // a short clip's 1.9 s
  EXPECT_FALSE(endedClearlyShort(43, 42));
}

TEST(UnknownFormat, IsWhatTheEnglishFileShowsForAFileWithNoDuration) {
  // The window writes the language file's text into the row and the worker skips rows that hold
  // this one.
  std::string english = std::string(TARNVOX_SOURCE_DIR) + "/Language/English.ini";
  // The constant and the file's entry must change together, or the worker no longer knows the rows
  // to skip.
  EXPECT_EQ(platform::readProfileValue(english, "StopConvert", "ID_CanSpot"),
            std::string(kUnknownFormat));
}

// The first matching line decides, and its reason is what follows the last ": ", so a colon
// earlier in the line does no harm. The "[mp3 @ 0x55d0] " prefix is taken off before matching,
// because a marker counts only at the start of a line.
TEST(WriteFailureFromOutput, FindsTheSystemsReasonInFfmpegsWriteErrors) {
  struct Case {
    const char* output;
    std::optional<std::string> reason;
  } cases[] = {
      // As ffmpeg 5.1 writes them on a full disk (MP3: status 1; OGG: status 0).
      {"av_interleaved_write_frame(): No space left on device\n    Last message repeated 4 "
       "times\nError writing trailer of m/.x.1.part.MP3: No space left on device\nConversion "
       "failed!\n",
       "No space left on device"},
      {"  Stream #0:0: Audio: vorbis\nError writing trailer of m/out: No space left on "
       "device\nvideo:0kB audio:150kB\nError closing file m/out: No space left on device\n",
       "No space left on device"},
      {"[mp3 @ 0x55d0] Error closing file out.MP3: Disk quota exceeded\r\n", "Disk quota exceeded"},
      {"size= 12kB time=00:00:10.00 bitrate= 128.0kbits/s\rvideo:0kB audio:16kB\n", std::nullopt},
      // A tag or a name that holds the words is not a write error.
      {"    title           : Error writing trailer of x: No space left on device\n", std::nullopt},
      {"Input #0, wav, from 'Error closing file: y.wav':\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(writeFailureFromOutput(c.output), c.reason) << c.output;
}

}  // namespace
}  // namespace core
