// The form's last result and the windows that listen for the next one.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/last_result.h"

namespace tarnelo {

struct EncodeResult {
  int tag = 0;
};

namespace {

TEST(LastEncodeResult, TellsEveryListenerUntilItsSubscriptionGoes) {
  LastEncodeResult holder;
  EXPECT_EQ(holder.Get(), nullptr);
  int first = 0;
  int second = 0;
  auto keep = holder.Subscribe([&] { ++first; });
  {
    auto brief = holder.Subscribe([&] { ++second; });
    holder.Set(std::make_shared<EncodeResult>(EncodeResult{1}));
  }
  holder.Set(std::make_shared<EncodeResult>(EncodeResult{2}));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(holder.Get()->tag, 2);
  holder.Set(nullptr);
  EXPECT_EQ(holder.Get(), nullptr);
  EXPECT_EQ(first, 3);
}

TEST(LastEncodeResult, AListenerMayEndAnotherSubscriptionWhileItRuns) {
  LastEncodeResult holder;
  std::optional<LastEncodeResult::Subscription> later;
  int later_calls = 0;
  auto closer = holder.Subscribe([&] { later.reset(); });
  later.emplace(holder.Subscribe([&] { ++later_calls; }));
  holder.Set(std::make_shared<EncodeResult>());
  EXPECT_EQ(later_calls, 0);
}

TEST(LastEncodeResult, ASubscriptionMayOutliveItsHolder) {
  LastEncodeResult::Subscription left;
  {
    LastEncodeResult holder;
    left = holder.Subscribe([] {});
  }
  SUCCEED();  // ending it now touches nothing (AddressSanitizer checks)
}

}  // namespace
}  // namespace tarnelo
