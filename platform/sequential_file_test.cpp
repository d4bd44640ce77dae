/*
 * Checks a round trip through SequentialWriter and SequentialReader, then the messages they give
 * on failure. The first test writes uneven pieces over an existing file, closes the writer so that
 * held-back bytes reach the file, and reads them back through a larger buffer. The second provokes
 * a failing open, create and close.
 */
#include "platform/sequential_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#endif

namespace platform {
namespace {

TEST(SequentialFile, WhatIsWrittenInPiecesReadsBackWhole) {
  testing_support::TemporaryFolder folder;
  std::string path = folder.write("data.bin", "old content that must go");
  std::string expected;
  std::string error;
  auto writer = SequentialWriter::create(path, &error);
  ASSERT_TRUE(writer) << error;
  // More than the writer holds back, in pieces of uneven sizes.
  for (int piece = 0; piece < 500; ++piece) {
    // Sizes run from 1 to 500 bytes, 125250 in all, and the fill bytes take every value, zero and
    // line ends included, so a text translation would show.
    std::string bytes(static_cast<std::size_t>(piece % 700 + 1), static_cast<char>(piece));
    ASSERT_TRUE(writer->write(bytes, &error)) << error;
    expected += bytes;
  }
  ASSERT_TRUE(writer->close(&error)) << error;

  auto reader = SequentialReader::open(path, &error);
  ASSERT_TRUE(reader) << error;
  std::string content;
  char buffer[4099];
  for (;;) {
    std::optional<std::size_t> count = reader->read(buffer, sizeof buffer, &error);
    ASSERT_TRUE(count) << error;
    content.append(buffer, *count);
    // Only the last read comes back short.
    if (*count < sizeof buffer) break;
  }
  EXPECT_EQ(content, expected);
}

TEST(SequentialFile, FailuresCarryTheSystemsReason) {
#ifdef _WIN32
  const std::string noFile = windows::errorText(ERROR_FILE_NOT_FOUND);
  const std::string noFolder = windows::errorText(ERROR_PATH_NOT_FOUND);
#else
  const std::string noFile = "No such file or directory";
  const std::string noFolder = noFile;
#endif
  testing_support::TemporaryFolder folder;
  std::string error;
  EXPECT_FALSE(SequentialReader::open(folder.file("missing"), &error));
  EXPECT_EQ(error, folder.file("missing") + ": " + noFile);
  EXPECT_FALSE(SequentialWriter::create(folder.file("no/folder"), &error));
  EXPECT_EQ(error, folder.file("no/folder") + ": " + noFolder);

#ifndef _WIN32  // Windows has no device that is always full.
  auto full = SequentialWriter::create("/dev/full", &error);
  ASSERT_TRUE(full) << error;
  // This succeeds because the text is short enough to stay in the writer; close() has to send it
  // and so meets the full device.
  EXPECT_TRUE(full->write("held back until the block fills", &error));
  EXPECT_FALSE(full->close(&error));
  EXPECT_EQ(error, "No space left on device");
#endif
}

}  // namespace
}  // namespace platform
