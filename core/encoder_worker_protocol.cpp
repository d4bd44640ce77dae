/*
 * Writes and parses both directions of the talk with a worker. jobMessage() and JobReader are the
 * two ends of its input, where lengths go before the bytes; jobEndLine() and JobOutputReader are
 * the two ends of its output, where a marked line closes the text. Both readers keep unfinished
 * input between calls, so it does not matter where a pipe splits the stream. After each feed(),
 * JobReader::next() is to be called until it returns nothing, as one feed may complete several
 * jobs.
 */
#include "core/encoder_worker_protocol.h"

#include <charconv>

namespace core {
namespace {

constexpr std::string_view kJobPrefix = "job ";
constexpr std::string_view kEndPrefix = "end ";
// Far more than any argument vector of a conversion; a count past it is a broken stream.
constexpr std::size_t kMostArguments = 4096;
// Checked before the bytes are waited for, so a damaged length is refused at once instead of
// buffering without end. It also keeps the length plus one from overflowing.
constexpr std::size_t kLongestArgument = 1 << 20;

}  // namespace

std::string jobMessage(const std::vector<std::string>& arguments) {
  std::string message = std::string(kJobPrefix) + std::to_string(arguments.size()) + "\n";
  for (const std::string& argument : arguments)
    message += std::to_string(argument.size()) + "\n" + argument + "\n";
  return message;
}

void JobReader::feed(std::string_view bytes) {
  // Everything before at_ belongs to jobs already handed out. An unfinished job begins at at_, so
  // it survives whole.
  buffer_.erase(0, at_);
  at_ = 0;
  buffer_.append(bytes);
}

// A decimal number ending in a line feed at `at_`, after `prefix`; nothing when incomplete (at_
// then stays), and malformed_ set when it cannot be one.
std::optional<std::size_t> JobReader::readNumber(std::string_view prefix) {
  std::string_view rest = std::string_view(buffer_).substr(at_);
  std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) {
    // The largest 64-bit number has 20 digits, so a longer run without a line feed cannot become a
    // valid line.
    if (rest.size() > prefix.size() + 20) malformed_ = true;
    return std::nullopt;
  }
  std::string_view line = rest.substr(0, end);
  if (line.substr(0, prefix.size()) != prefix) {
    malformed_ = true;
    return std::nullopt;
  }
  line.remove_prefix(prefix.size());
  std::size_t value = 0;
  auto [last, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" leaves `last` short of the
  // end. A sign or a value too large for size_t is an error.
  if (error != std::errc() || last != line.data() + line.size() || line.empty()) {
    malformed_ = true;
    return std::nullopt;
  }
  at_ += end + 1;
  return value;
}

std::optional<std::vector<std::string>> JobReader::next() {
  if (malformed_) return std::nullopt;
  const std::size_t start = at_;
  // Goes back to the job's first line, so that the next call parses it again from the count with
  // the newly arrived bytes.
  auto incomplete = [&]() -> std::optional<std::vector<std::string>> {
    at_ = start;
    return std::nullopt;
  };
  std::optional<std::size_t> count = readNumber(kJobPrefix);
  if (!count) return incomplete();
  if (*count > kMostArguments) {
    malformed_ = true;
    return std::nullopt;
  }
  std::vector<std::string> arguments;
  for (std::size_t index = 0; index < *count; ++index) {
    std::optional<std::size_t> length = readNumber("");
    if (!length) return incomplete();
    if (*length > kLongestArgument) {
      malformed_ = true;
      return std::nullopt;
    }
    // at_ never passes the end of the buffer, so the subtraction cannot wrap. The extra byte is
    // the line feed after the argument.
    if (buffer_.size() - at_ < *length + 1) return incomplete();
    // In "3\nabcd\n" the byte after the three announced ones is "d", so length and content
    // disagree and no later boundary can be relied on.
    if (buffer_[at_ + *length] != '\n') {
      malformed_ = true;
      return std::nullopt;
    }
    arguments.emplace_back(buffer_, at_, *length);
    at_ += *length + 1;
  }
  return arguments;
}

std::string printableJobText(std::string_view text) {
  std::string printable(text);
  for (char& character : printable) {
    // As a signed char, the bytes of UTF-8 text from 0x80 up would be negative, fall below 0x20
    // and be replaced.
    const auto byte = static_cast<unsigned char>(character);
    if ((byte < 0x20 && character != '\t' && character != '\n' && character != '\r') ||
        byte == 0x7f)
      character = '?';
  }
  return printable;
}

std::string jobEndLine(int status) {
  return std::string(1, kWorkerLineMark) + std::string(kEndPrefix) + std::to_string(status) + "\n";
}

std::optional<int> JobOutputReader::feed(std::string_view chunk,
                                         const std::function<void(std::string_view text)>& onText) {
  if (!inEndLine_) {
    std::size_t mark = chunk.find(kWorkerLineMark);
    if (mark == std::string_view::npos) {
      if (!chunk.empty()) onText(chunk);
      return std::nullopt;
    }
    if (mark > 0) onText(chunk.substr(0, mark));
    inEndLine_ = true;
    chunk.remove_prefix(mark + 1);
  }
  std::size_t end = chunk.find('\n');
  // Without a line feed `end` is npos and the whole chunk is kept, to be continued by the next
  // call.
  endLine_.append(chunk.substr(0, end));
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = endLine_;
  // Stays 1, a failure, when the marked line is no end line or its number cannot be read.
  int status = 1;
  if (line.substr(0, kEndPrefix.size()) == kEndPrefix) {
    line.remove_prefix(kEndPrefix.size());
    std::from_chars(line.data(), line.data() + line.size(), status);
  }
  inEndLine_ = false;
  endLine_.clear();
  return status;
}

}  // namespace core
