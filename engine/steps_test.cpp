// The engine's steps on their own, through the workspace they share: what
// the encode request's result does not carry (the float weights, the plan
// for a column set by hand).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "command/encode_request.h"
#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {
namespace {

using Nodes = std::vector<std::pair<char, int>>;

// The steps in the order the encode request runs them.
void RunSteps(const std::string& text, int order) {
  ResetWorkspace();
  CodingWorkspace& w = Workspace();
  w.TextBuffer = text;
  w.Order = order;
  TallySymbols();
  RankSymbols();
  BuildCode();
  ComputeStatistics();
}

// Column c of the reduction table as "label weight" pairs.
Nodes Column(int c) {
  Nodes nodes;
  const CodingWorkspace& w = Workspace();
  for (int r = 0; r < w.StageLength[c]; ++r)
    nodes.emplace_back(static_cast<char>(w.StageSymbol[c][r]), w.StageCount[c][r]);
  return nodes;
}

TEST(Ranking, OrdersByCountThenFirstAppearance) {
  struct Case {
    std::string text;
    Nodes column0;
  };
  const Case cases[] = {
      {"abracadabra", {{'a', 5}, {'b', 2}, {'r', 2}, {'c', 1}, {'d', 1}}},
      {"mississippi", {{'i', 4}, {'s', 4}, {'p', 2}, {'m', 1}}},
      {"Hola\r\nhola",
       {{'o', 2}, {'l', 2}, {'a', 2}, {'H', 1}, {'\r', 1}, {'\n', 1}, {'h', 1}}},
      {"zzzz", {{'z', 4}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RunSteps(c.text, 2);
    EXPECT_EQ(Column(0), c.column0);
    const CodingWorkspace& w = Workspace();
    for (int r = 0; r < kRows; ++r) {
      const float expected = r < static_cast<int>(c.column0.size())
                                 ? static_cast<float>(c.column0[r].second) : 0.0f;
      ASSERT_EQ(w.Frequency[r], expected) << "row " << r;
    }
  }
}

TEST(Planning, StagesAndFirstGroup) {
  struct Case {
    int symbols, order, stage_total, first_group;
  };
  const Case cases[] = {{1, 2, 1, 1}, {2, 2, 1, 2}, {5, 2, 3, 2}, {8, 2, 6, 2}, {4, 3, 1, 2},
                        {5, 3, 1, 3}, {6, 3, 2, 2}, {4, 4, 1, 4}, {27, 5, 6, 3},
                        {255, 2, 253, 2}, {255, 10, 28, 3}, {256, 2, 254, 2}, {256, 10, 28, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.symbols << " symbols, order " << c.order);
    ResetWorkspace();
    CodingWorkspace& w = Workspace();
    for (int r = 0; r < c.symbols; ++r) {
      w.StageSymbol[0][r] = static_cast<Symbol>(r);
      w.StageCount[0][r] = 1;
    }
    w.StageLength[0] = c.symbols;
    w.Order = c.order;
    PlanStages();
    EXPECT_EQ(w.StageTotal, c.stage_total);
    EXPECT_EQ(w.FirstGroup, c.first_group);
  }
}

TEST(Limits, DeepestCodeWordsFromFibonacciWeights) {
  // Fibonacci weights give a code tree of one branch: word lengths 1 to
  // N-1. Set column 0 directly, as ranking would leave it.
  ResetWorkspace();
  CodingWorkspace& w = Workspace();
  constexpr int kSymbols = 45;  // the longest chain whose total fits 32 bits
  std::int64_t a = 1, b = 1;
  std::int32_t weights[kSymbols];
  for (int i = 0; i < kSymbols; ++i) {
    weights[i] = static_cast<std::int32_t>(a);
    const std::int64_t next = a + b;
    a = b;
    b = next;
  }
  for (int r = 0; r < kSymbols; ++r) {
    const auto s = static_cast<Symbol>(r + 1);
    w.StageSymbol[0][r] = s;
    w.StageCount[0][r] = weights[kSymbols - 1 - r];
    w.RowOfSymbol[s] = static_cast<std::int16_t>(r);
  }
  w.StageLength[0] = kSymbols;
  w.Order = 2;
  BuildCode();
  EXPECT_EQ(std::strlen(w.CodeWord[0]), 1u);
  EXPECT_EQ(std::strlen(w.CodeWord[kSymbols - 1]), static_cast<std::size_t>(kSymbols - 1));
  EXPECT_EQ(std::strlen(w.CodeWord[kSymbols - 2]), static_cast<std::size_t>(kSymbols - 1));
}

// The workspace is the process's one: a request begun while another holds
// it would mix their tables. A debug build stops there; a release build
// checks nothing, and these only run the statements.
constexpr char kTwoUses[] = "two requests use the one coding workspace at once";

TEST(WorkspaceUseDeathTest, TwoAtOnceStopADebugBuild) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(
      {
        const WorkspaceUse first;
        const WorkspaceUse second;
      },
      kTwoUses);
  // One after the other, as requests run, they pass.
  { const WorkspaceUse first; }
  { const WorkspaceUse second; }
}

TEST(WorkspaceUseDeathTest, EveryRequestTakesIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Source source;
  source.entries = {{'a', 3}, {'b', 1}};
  const std::vector<std::pair<const char*, std::function<bool(EncodeResult*, std::string*)>>> requests = {
      {"EncodeText", [](EncodeResult* r, std::string* err) { return EncodeText("abracadabra", 2, r, err); }},
      {"EncodeText, above equal",
       [](EncodeResult* r, std::string* err) {
         return EncodeText("abracadabra", 3, MergedNodePlace::kAboveEqual, r, err);
       }},
      {"EncodeSource",
       [&source](EncodeResult* r, std::string* err) {
         return EncodeSource(source, 2, MergedNodePlace::kBelowEqual, r, err);
       }},
      {"RunEncodeRequest",
       [](EncodeResult* r, std::string* err) {
         CodingFormValues form;
         form.m_text = "abracadabra";
         return RunEncodeRequest(form, r, err);
       }},
  };
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    EncodeResult result;
    std::string err;
    EXPECT_DEBUG_DEATH(
        {
          const WorkspaceUse held;
          static_cast<void>(request(&result, &err));
        },
        kTwoUses);
    // Once no one holds it, the same request runs.
    ASSERT_TRUE(request(&result, &err)) << err;
    EXPECT_FALSE(result.code_words.empty());
  }
}

}  // namespace
}  // namespace tarnelo
