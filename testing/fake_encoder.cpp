// A stand-in for ffmpeg in tests, for what the real encoder cannot show on demand: slow progress,
// a failure with a given status, a hang until stopped.
//
// Called the way the window calls ffmpeg, it reads its behaviour from the input file, lines of
// key=value:
//   duration=SECONDS   what a probe ("-i FILE" alone) reports; without it the probe fails
//   steps=N            progress lines to print (default 4), one each interval_ms (default 20)
//   bytes_per_step=B   bytes appended to the output per step (default 1000)
//   exit=CODE          status to end with after the steps (default 0)
//   reason=TEXT        a line printed before a non-zero exit
//   say=TEXT           a line printed after the steps, whatever the exit status
//   signal=N           after the steps, end by signal N
//   reach=SECONDS      the time the last progress line reports (default: the duration), so that
//                      with hang=1 a conversion can stay part-way
//   hang=1             after the steps, wait until killed
//   probe_hang=1       a probe waits until killed (as on an input that never answers)
//   pid_file=PATH      its process id is written to PATH as it starts (probe or conversion)
// Called with "--echo ARGS...", it prints each argument as <ARG> on a line of its own.
// Called with "--worker", it stands in for the encoder worker: it takes jobs on its standard input
// and runs each as above in its own process, so that signal=N ends the worker itself.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <unistd.h>

namespace {

// Writes a message to standard error in one write, as ffmpeg does: a reader then gets whole
// lines in a chunk (on Windows an unbuffered fprintf writes byte by byte).
void report(const char* format, ...) {
  char text[4096];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length > 0) {
    std::fwrite(text, 1, std::min(static_cast<std::size_t>(length), sizeof text - 1), stderr);
  }
}

std::map<std::string, std::string> readBehaviour(const std::string& path) {
  std::map<std::string, std::string> behaviour;
  // Binary: in text mode Windows ends the file at the first Ctrl+Z among the samples.
  std::ifstream file(path, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto equals = line.find('=');
    if (equals != std::string::npos) behaviour[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return behaviour;
}

long number(const std::map<std::string, std::string>& behaviour, const std::string& key,
            long fallback) {
  auto found = behaviour.find(key);
  return found == behaviour.end() ? fallback : std::strtol(found->second.c_str(), nullptr, 10);
}

std::string clock(double seconds) {
  char text[32];
  int whole = static_cast<int>(seconds);
  std::snprintf(text, sizeof text, "%02d:%02d:%05.2f", whole / 3600, whole / 60 % 60,
                seconds - whole / 60 * 60);
  return text;
}

std::string unprefixed(std::string path) {
  return path.rfind("./", 0) == 0 ? path.substr(2) : path;
}

int convert(int argc, char** argv) {
  std::string input;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "-i") input = unprefixed(argv[i + 1]);
  }
  auto behaviour = readBehaviour(input);
  if (behaviour.count("pid_file")) {
    std::ofstream(behaviour["pid_file"] + ".tmp") << getpid() << "\n";
    std::rename((behaviour["pid_file"] + ".tmp").c_str(), behaviour["pid_file"].c_str());
  }
  bool probe = argc == 3;
  if (behaviour.find("duration") == behaviour.end()) {
    report("%s: Invalid data found when processing input\n", input.c_str());
    return 1;
  }
  double duration = std::strtod(behaviour["duration"].c_str(), nullptr);
  double reach =
      behaviour.count("reach") ? std::strtod(behaviour["reach"].c_str(), nullptr) : duration;
  report("Input #0, wav, from '%s':\n  Duration: %s, bitrate: 1411 kb/s\n", input.c_str(),
         clock(duration).c_str());
  if (probe && number(behaviour, "probe_hang", 0) != 0) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (probe) {
    report("At least one output file must be specified\n");
    return 1;
  }

  std::string output = unprefixed(argv[argc - 1]);
  std::FILE* out = std::fopen(output.c_str(), "wb");
  if (!out) {
    report("%s: Permission denied\n", output.c_str());
    return 1;
  }
  long steps = number(behaviour, "steps", 4);
  long interval = number(behaviour, "interval_ms", 20);
  std::string block(static_cast<std::size_t>(number(behaviour, "bytes_per_step", 1000)), 'x');
  for (long step = 1; step <= steps; ++step) {
    std::fwrite(block.data(), 1, block.size(), out);
    std::fflush(out);
    double reached = reach * step / steps;
    report("size=%8ldkB time=%s bitrate= 128.0kbits/s speed=1.0x\r",
           static_cast<long>(block.size() * step / 1024), clock(reached).c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(interval));
  }
  std::fclose(out);
  if (behaviour.count("say")) report("\n%s\n", behaviour["say"].c_str());
  if (long signal = number(behaviour, "signal", 0)) std::raise(static_cast<int>(signal));
  if (number(behaviour, "hang", 0) != 0) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  long code = number(behaviour, "exit", 0);
  if (code != 0 && behaviour.count("reason")) {
    report("\n%s\nConversion failed!\n", behaviour["reason"].c_str());
  }
  return static_cast<int>(code);
}

// A number on a line of its own after `prefix`; -1 at the end of the input.
long lineNumber(const char* prefix) {
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) return -1;
  std::string text = line;
  if (text.rfind(prefix, 0) != 0) return -1;
  return std::strtol(text.c_str() + std::strlen(prefix), nullptr, 10);
}

// Jobs as the real worker takes them: "job N", then each argument's length, its bytes and a line
// feed. Each ends with the record separator's end line.
int work() {
  report("\x1eready\n");
  for (long count; (count = lineNumber("job ")) >= 0;) {
    std::vector<std::string> arguments;
    for (long index = 0; index < count; ++index) {
      long length = lineNumber("");
      if (length < 0) return 2;
      std::string argument(static_cast<std::size_t>(length) + 1, '\0');
      if (std::fread(argument.data(), 1, argument.size(), stdin) != argument.size()) return 2;
      argument.pop_back();
      arguments.push_back(argument);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int status = convert(static_cast<int>(arguments.size()), argv.data());
    report("\x1e%s %d\n", "end", status);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // As ffmpeg writes and reads: line ends stay "\n", and job arguments are counted in bytes.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  if (argc >= 2 && std::string(argv[1]) == "--echo") {
    for (int i = 2; i < argc; ++i) std::printf("<%s>\n", argv[i]);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--worker") return work();
  return convert(argc, argv);
}
