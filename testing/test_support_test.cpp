/*
 * Checks that a TemporaryHome redirects HOME while it lives and restores the variables afterwards;
 * the test changes the real environment of its process, so it saves and puts back the values
 * itself.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

#ifdef _WIN32
// Takes the place of the POSIX function, so the test body is the same on both systems.
void setenv(const char* name, const char* value, int) {
  _putenv_s(name, value);
}
void unsetenv(const char* name) {
  _putenv_s(name, "");
}
#endif

void restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

TEST(TemporaryHome, RestoresTheVariablesItChanged) {
  TemporaryFolder outside;
  std::optional<std::string> home = variable("HOME");
  std::optional<std::string> configHome = variable("XDG_CONFIG_HOME");
  std::optional<std::string> documents = variable("XDG_DOCUMENTS_DIR");
  // One variable starts set and the other unset, so both ways of restoring are tried.
  setenv("XDG_CONFIG_HOME", outside.path().c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  {
    TemporaryHome temporary;
    EXPECT_EQ(variable("HOME"), temporary.path());
    EXPECT_EQ(variable("XDG_CONFIG_HOME"), std::nullopt);
    // The destructor must remove this again, as the variable was unset when the object was made.
    setenv("XDG_DOCUMENTS_DIR", outside.path().c_str(), 1);
  }
  EXPECT_EQ(variable("HOME"), home);
  EXPECT_EQ(variable("XDG_CONFIG_HOME"), outside.path());
  EXPECT_EQ(variable("XDG_DOCUMENTS_DIR"), std::nullopt);
  restore("XDG_CONFIG_HOME", configHome);
  restore("XDG_DOCUMENTS_DIR", documents);
}

}  // namespace
}  // namespace testing_support
