#include "platform/user_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

// Sets (or with nothing, clears) an environment variable for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(MessagesLocaleName, TakesTheFirstSetOfLcAllLcMessagesAndLang) {
  struct Case {
    std::optional<std::string> all, messages, lang;
    std::string expected;
  } cases[] = {
      {"zh_CN.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", "zh_CN.UTF-8"},
      {std::nullopt, "zh_TW.UTF-8", "en_GB.UTF-8", "zh_TW.UTF-8"},
      {"", "", "zh_CN.GBK", "zh_CN.GBK"},  // an empty variable counts as unset
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    ScopedVariable all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
        lang("LANG", c.lang);
    EXPECT_EQ(messagesLocaleName(), c.expected);
  }
}

}  // namespace
}  // namespace platform
