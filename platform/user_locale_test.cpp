#include "platform/user_locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <regex>
#endif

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
#ifndef _WIN32  // Windows has the display's language to fall back on (below).
      {std::nullopt, std::nullopt, std::nullopt, ""},
#endif
  };
  for (const Case& c : cases) {
    testing_support::ScopedEnvironmentVariable all("LC_ALL", c.all),
        messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(messagesLocaleName(), c.expected);
  }
}

#ifdef _WIN32
// Without the variables, the language of the user's Windows display, spelt as LANG spells one.
TEST(MessagesLocaleName, WithoutVariablesIsTheDisplayLanguage) {
  testing_support::ScopedEnvironmentVariable all("LC_ALL", std::nullopt),
      messages("LC_MESSAGES", std::nullopt), lang("LANG", std::nullopt);
  const std::string name = messagesLocaleName();
  EXPECT_TRUE(std::regex_match(name, std::regex("[a-z]{2,3}(_[A-Z]{2})?"))) << name;
  // A Chinese display gives what LANG gives for Chinese on Linux, so that it starts in Chinese.
  const LANGID display = GetUserDefaultUILanguage();
  if (display == MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)) {
    EXPECT_EQ(name, "zh_CN");
  } else if (display == MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL)) {
    EXPECT_EQ(name, "zh_TW");
  } else {
    EXPECT_EQ(name.starts_with("zh_"), PRIMARYLANGID(display) == LANG_CHINESE) << name;
  }
}
#endif

}  // namespace
}  // namespace platform
