/*
 * Gets an encoder program's own list of encoders by running it, keeps the text per program name,
 * and searches it line by line for an audio encoder of the wanted codec.
 */
#include "core/encoder_capabilities.h"

#include <map>
#include <mutex>
#include <utility>

#include "core/encoder_runner.h"

namespace core {

bool encoderListHasCodec(std::string_view encoderList, std::string_view codec) {
  // The closing parenthesis makes the codec name match whole: "amr" does not match "(codec
  // amr_nb)".
  const std::string alias = "(codec " + std::string(codec) + ")";
  std::size_t start = 0;
  while (start < encoderList.size()) {
    std::size_t end = encoderList.find('\n', start);
    if (end == std::string_view::npos) end = encoderList.size();
    std::string_view line = encoderList.substr(start, end - start);
    start = end + 1;
    // " A..... libopencore_amrnb    OpenCORE AMR-NB ... (codec amr_nb)": flags, name, description.
    if (line.size() < 8 || line[0] != ' ' || line[7] != ' ') continue;
    std::string_view flags = line.substr(1, 6);
    // A video line is dropped here even if its description ends in the wanted "(codec ...)".
    if (flags.find_first_not_of("VASFXBD.") != std::string_view::npos || flags[0] != 'A') continue;
    std::string_view rest = line.substr(8);
    std::string_view name = rest.substr(0, rest.find(' '));
    if (name == "=") continue;  // the legend above the list
    if (name == codec || rest.find(alias) != std::string_view::npos) return true;
  }
  return false;
}

bool encoderHasCodec(const std::string& program, const std::string& codec) {
  static std::mutex mutex;
  static std::map<std::string, std::string> listsByProgram;
  // Held across the run, so callers that arrive together start the program once.
  std::lock_guard lock(mutex);
  auto found = listsByProgram.find(program);
  if (found == listsByProgram.end()) {
    EncoderRun run = startEncoder({program, "-hide_banner", "-encoders"});
    std::string list;
    run.readOutput([&list](std::string_view chunk) { list.append(chunk); });
    run.finish();
    // Empty output is stored too, so a later call does not ask again.
    found = listsByProgram.emplace(program, std::move(list)).first;
  }
  return encoderListHasCodec(found->second, codec);
}

}  // namespace core
