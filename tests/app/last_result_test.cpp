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

// The row chosen in one view: its listeners hear of a change only, apart
// from the result's; a new result clears it without a word to them, since
// every view shows the new result whole anyway.
TEST(LastEncodeResult, TheSelectedRowIsToldToItsOwnListenersAndANewResultClearsIt) {
  LastEncodeResult holder;
  EXPECT_EQ(holder.SelectedRow(), -1);
  int selections = 0;
  int results = 0;
  auto on_selection = holder.SubscribeSelection([&] { ++selections; });
  auto on_result = holder.Subscribe([&] { ++results; });
  holder.SelectRow(3);
  holder.SelectRow(3);
  EXPECT_EQ(holder.SelectedRow(), 3);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(results, 0);
  {
    auto brief = holder.SubscribeSelection([&] { selections += 10; });
    holder.SelectRow(0);
  }
  EXPECT_EQ(selections, 12);
  holder.Set(std::make_shared<EncodeResult>());
  EXPECT_EQ(holder.SelectedRow(), -1);
  EXPECT_EQ(results, 1);
  EXPECT_EQ(selections, 12);
  holder.SelectRow(0);
  EXPECT_EQ(selections, 13);
}

}  // namespace
}  // namespace tarnelo
