// tarnvox-convert: the converter's presets from the command line, several files at once.
#include <string>
#include <vector>

#include "cli/convert_command.h"

int main(int argc, char** argv) {
  return cli::runConvertCommand(std::vector<std::string>(argv + 1, argv + argc));
}
