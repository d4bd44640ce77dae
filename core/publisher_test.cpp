/*
 * Logs what two subscribers hear of four messages, to check the order of delivery and the end of a
 * subscription: 1 reaches both, 2 and 3 only the second, 4 nobody.
 */
#include "core/publisher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

TEST(Publisher, SubscribersHearEachMessageInTheOrderTheySubscribedUntilTheirSubscriptionEnds) {
  Publisher<int> publisher;
  std::vector<std::string> heard;
  Subscription first =
      publisher.subscribe([&](const int& n) { heard.push_back("first " + std::to_string(n)); });
  Subscription second =
      publisher.subscribe([&](const int& n) { heard.push_back("second " + std::to_string(n)); });
  publisher.publish(1);
  first.reset();
  publisher.publish(2);
  // A moved subscription still ends once, when its new owner goes.
  {
    Subscription moved = std::move(second);
    publisher.publish(3);
  }
  // The block above took the last live handle with it, so this message must add nothing to the
  // log.
  publisher.publish(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "second 2", "second 3"}));
}

}  // namespace
}  // namespace core
