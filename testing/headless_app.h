#pragma once
// The toolkit started with an application that opens no window of its own, for the programs that
// drive the window themselves: the window tests, the window benchmarks and the screenshot tool.
// Each makes the windows it needs.

#include <memory>

namespace testing_support {

class HeadlessApp {
 public:
  // Starts the toolkit on the display the program was given. Without one it says so on stderr,
  // with how to run the program on a virtual display, and gives nullptr.
  static std::unique_ptr<HeadlessApp> start(int& argc, char** argv);
  // Ends the application and the toolkit; the program's windows must be gone by then.
  ~HeadlessApp();

  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

 private:
  HeadlessApp() = default;
};

}  // namespace testing_support
