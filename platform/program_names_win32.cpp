/*
 * Makes a Windows program's file name by appending ".exe" to the name given.
 */
#include "platform/program_names.h"

namespace platform {

std::string programFileName(std::string_view name) {
  return std::string(name) + ".exe";
}

}  // namespace platform
