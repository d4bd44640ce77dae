#include "platform/user_locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_support.h"

namespace platform {
namespace {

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
    testing_support::ScopedEnvironmentVariable all("LC_ALL", c.all),
        messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(messagesLocaleName(), c.expected);
  }
}

}  // namespace
}  // namespace platform
