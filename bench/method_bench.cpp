// The method made visible, measured: comparing orders 2 to 10 from one
// tally against one whole request ("Codificar") on the same text, and the
// models the windows and the CLI build at the worst table (255 symbols,
// order 2) and for 10 000 characters of prose.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/prose.h"
#include "command/code_tree.h"
#include "command/codes_comparison.h"
#include "command/encode_request.h"
#include "command/orders_comparison.h"
#include "command/reduction_table.h"

namespace {

using tarnelo::EncodeResult;

std::string WorstText() {
  std::string text;
  for (int b = 1; b < 256; ++b) text += static_cast<char>(b);
  return text;
}

const std::string& Text(int which) {
  static const std::string worst = WorstText();
  static const std::string prose = tarnelo::bench::GenerateProse(10000);
  static const std::string long_prose = tarnelo::bench::GenerateProse(2000000);
  return which == 0 ? worst : which == 1 ? prose : long_prose;
}

EncodeResult ResultOf(const std::string& text, int order = 2) {
  EncodeResult result;
  std::string err;
  if (!tarnelo::EncodeText(text, order, &result, &err)) std::abort();
  return result;
}

void Label(benchmark::State& state) {
  const char* names[] = {"255 symbols", "10000 chars of prose", "2000000 chars of prose"};
  state.SetLabel(names[state.range(0)]);
}

// What the window does on "Codificar": the whole request with the encoded
// text appended to the form's string.
void BM_WholeRequest(benchmark::State& state) {
  const std::string& text = Text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tarnelo::CodingFormValues form;
    form.m_text = text;
    EncodeResult result;
    std::string err;
    if (!tarnelo::RunEncodeRequest(form, &result, &err)) std::abort();
    benchmark::DoNotOptimize(form.m_encodedText.data());
  }
  Label(state);
}

void BM_CompareOrders(benchmark::State& state) {
  const EncodeResult result = ResultOf(Text(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(tarnelo::CompareOrders(result));
  Label(state);
}

// Shannon's, Fano's and the fixed code beside Huffman's, with their figures.
void BM_CompareCodes(benchmark::State& state) {
  const EncodeResult result = ResultOf(Text(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(tarnelo::CompareCodes(result));
  Label(state);
}

void BM_ReductionTableTsv(benchmark::State& state) {
  const EncodeResult result = ResultOf(Text(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    const tarnelo::ReductionTable table(result);
    benchmark::DoNotOptimize(tarnelo::ReductionTableTsv(table));
  }
  Label(state);
}

void BM_TreeDrawing(benchmark::State& state) {
  const EncodeResult result = ResultOf(Text(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    const tarnelo::CodeTree tree = tarnelo::BuildCodeTree(result);
    benchmark::DoNotOptimize(tarnelo::DrawCodeTree(result, tree));
  }
  Label(state);
}

BENCHMARK(BM_WholeRequest)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareOrders)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareCodes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReductionTableTsv)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
