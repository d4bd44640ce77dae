#pragma once
// Output names for conversions that run at the same time. A name counts as taken when a file
// stands there or when this object has handed it out before, so two inputs with one base name
// ("a/x.wav", "b/x.wav") never race for one output path, even before either encoder has written a
// byte.

#include <mutex>
#include <set>
#include <string>

namespace core {

class OutputReservations {
 public:
  // The first free output path, numbered as freeOutputPath numbers it, reserved for the life of
  // this object. A name stays reserved after its conversion failed, so the names handed out depend
  // only on the order of the calls, never on how the conversions end. Safe from several threads.
  std::string reserve(const std::string& folder, const std::string& inputPath,
                      const std::string& extension);

 private:
  std::mutex mutex_;
  std::set<std::string> reserved_;
};

}  // namespace core
