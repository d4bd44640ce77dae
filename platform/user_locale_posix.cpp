/*
 * Looks up the locale for messages in the environment, passing over unset and empty variables
 * alike.
 */
#include "platform/user_locale.h"

#include <cstdlib>

namespace platform {

std::string messagesLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return {};
}

}  // namespace platform
