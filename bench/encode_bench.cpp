// Benchmarks of the encode request: the encoded text against a memcpy of as
// many bytes, the code construction alone, and the whole request as the text
// grows. A summary of ratios follows the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/prose.h"
#include "command/encode_request.h"
#include "command/encoder.h"
#include "command/listings.h"
#include "text/cp1252.h"

namespace {

using tarnelo::EncodeResult;

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The stream benchmarks copy each piece into a block of this size, as a
// writer's buffer would; the chunked memcpy uses the same block.
constexpr std::size_t kSinkBytes = kMiB;

const std::string& Prose(std::size_t bytes) {
  static std::map<std::size_t, std::string> cache;
  auto it = cache.find(bytes);
  if (it == cache.end()) it = cache.emplace(bytes, tarnelo::bench::GenerateProse(bytes)).first;
  return it->second;
}

// The reference: a space and the code word of every character, one by one.
class ReferenceEncoder {
 public:
  explicit ReferenceEncoder(const EncodeResult& result) : m_result(result) {}

  // True when `piece` is the next stretch of the encoded text.
  bool Matches(std::string_view piece) {
    const std::string& text = m_result.text;
    for (const char c : piece) {
      if (m_word == nullptr) {
        if (m_at == text.size() || c != ' ') return false;
        const auto symbol = static_cast<unsigned char>(text[m_at++]);
        m_word = m_result.code_words[static_cast<std::size_t>(m_result.row_of_symbol[symbol])].c_str();
        continue;
      }
      if (c != *m_word++) return false;
      if (*m_word == 0) m_word = nullptr;
    }
    return true;
  }
  bool AtEnd() const { return m_word == nullptr && m_at == m_result.text.size(); }

 private:
  const EncodeResult& m_result;
  std::size_t m_at = 0;
  const char* m_word = nullptr;
};

// The result of a text's request at order 2, checked once against the
// reference; the last one is kept, so consecutive runs on one text pay for
// it once. nullptr (and the benchmark skipped) when the check fails.
const EncodeResult* Prepare(benchmark::State& state, const std::string& text) {
  static const std::string* prepared = nullptr;
  static EncodeResult result;
  static bool correct = false;
  if (prepared != &text) {
    std::string err;
    correct = tarnelo::EncodeText(text, 2, &result, &err);
    ReferenceEncoder reference(result);
    bool matches = true;
    // A piece that differs stops the stream.
    matches = tarnelo::StreamEncodedText(result, [&](std::string_view piece) { return reference.Matches(piece); });
    correct = correct && matches && reference.AtEnd();
    prepared = &text;
  }
  if (!correct) state.SkipWithError("the encoded text differs from the reference");
  return correct ? &result : nullptr;
}

void SetOutputCounters(benchmark::State& state, std::size_t input, std::size_t output) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output));
  state.counters["in_MiB"] = static_cast<double>(input) / kMiB;
  state.counters["out_MiB"] = static_cast<double>(output) / kMiB;
  // Seconds per input byte: the console shows it as, say, "0.7n".
  state.counters["per_in_byte"] = benchmark::Counter(
      static_cast<double>(input),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void StreamEncoded(benchmark::State& state, std::size_t text_bytes) {
  const EncodeResult* result = Prepare(state, Prose(text_bytes));
  if (!result) return;
  const auto sink = std::make_unique<char[]>(kSinkBytes);
  for (auto _ : state) {
    const bool streamed = tarnelo::StreamEncodedText(*result, [&](std::string_view piece) {
      std::memcpy(sink.get(), piece.data(), std::min(piece.size(), kSinkBytes));
      benchmark::ClobberMemory();
      return true;
    });
    if (!streamed) state.SkipWithError("the stream stopped");
  }
  SetOutputCounters(state, text_bytes, tarnelo::EncodedTextLength(*result));
}

void StreamEncodedDiscarded(benchmark::State& state, std::size_t text_bytes) {
  const EncodeResult* result = Prepare(state, Prose(text_bytes));
  if (!result) return;
  for (auto _ : state) {
    const bool streamed = tarnelo::StreamEncodedText(*result, [&](std::string_view piece) {
      benchmark::DoNotOptimize(piece.data());
      return true;
    });
    if (!streamed) state.SkipWithError("the stream stopped");
  }
  SetOutputCounters(state, text_bytes, tarnelo::EncodedTextLength(*result));
}

void AppendEncoded(benchmark::State& state, std::size_t text_bytes) {
  const EncodeResult* result = Prepare(state, Prose(text_bytes));
  if (!result) return;
  // Kept between runs and filled once before timing: the string's pages are
  // then mapped, as the memcpy's destination is.
  static std::string encoded;
  tarnelo::AppendEncodedText(*result, encoded);
  for (auto _ : state) {
    encoded.clear();
    tarnelo::AppendEncodedText(*result, encoded);
    benchmark::DoNotOptimize(encoded.data());
  }
  if (encoded.size() != tarnelo::EncodedTextLength(*result)) state.SkipWithError("wrong length");
  SetOutputCounters(state, text_bytes, tarnelo::EncodedTextLength(*result));
}

// As the window does it: a new string every time, whose pages the system
// maps (and zeroes) as the encoded text first reaches them.
void AppendEncodedFresh(benchmark::State& state, std::size_t text_bytes) {
  const EncodeResult* result = Prepare(state, Prose(text_bytes));
  if (!result) return;
  for (auto _ : state) {
    std::string encoded;
    tarnelo::AppendEncodedText(*result, encoded);
    benchmark::DoNotOptimize(encoded.data());
  }
  SetOutputCounters(state, text_bytes, tarnelo::EncodedTextLength(*result));
}

// memcpy of as many bytes as the text's encoded text, between two buffers
// whose pages are already mapped.
void Memcpy(benchmark::State& state, std::size_t text_bytes) {
  const EncodeResult* result = Prepare(state, Prose(text_bytes));
  if (!result) return;
  const std::size_t n = tarnelo::EncodedTextLength(*result);
  std::vector<char> from(n, '0');
  std::vector<char> to(n, '1');
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), n);
    benchmark::ClobberMemory();
  }
  SetOutputCounters(state, text_bytes, n);
}

// The same bytes copied block by block into one reused block, as a stream
// into a writer's buffer reads them.
void MemcpyIntoBlock(benchmark::State& state, std::size_t text_bytes) {
  const EncodeResult* result = Prepare(state, Prose(text_bytes));
  if (!result) return;
  const std::size_t n = tarnelo::EncodedTextLength(*result);
  std::vector<char> from(n, '0');
  const auto block = std::make_unique<char[]>(kSinkBytes);
  for (auto _ : state) {
    for (std::size_t at = 0; at < n; at += kSinkBytes) {
      std::memcpy(block.get(), from.data() + at, std::min(kSinkBytes, n - at));
      benchmark::ClobberMemory();
    }
  }
  SetOutputCounters(state, text_bytes, n);
}

// The whole request as tarnelo-cli runs it: construction and the streamed
// encoded text, the text handed over. Its copy is not timed.
void WholeRequest(benchmark::State& state, std::size_t text_bytes) {
  const std::string& text = Prose(text_bytes);
  EncodeResult result;
  std::string err;
  std::size_t output = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copy = text;
    state.ResumeTiming();
    if (!tarnelo::EncodeText(std::move(copy), 2, &result, &err)) state.SkipWithError(err.c_str());
    output = 0;
    const bool streamed = tarnelo::StreamEncodedText(result, [&](std::string_view piece) {
      benchmark::DoNotOptimize(piece.data());
      output += piece.size();
      return true;
    });
    if (!streamed) state.SkipWithError("the stream stopped");
  }
  SetOutputCounters(state, text_bytes, output);
}

// Every byte from 1 to 255 with a count from 1 to 64 (fixed seed), in a
// shuffled order: the largest table, order 2 giving the most stages.
std::string AllSymbolsText() {
  std::mt19937_64 rng(255);
  std::string text;
  for (int b = 1; b < 256; ++b) text.append(1 + rng() % 64, static_cast<char>(b));
  for (std::size_t i = text.size() - 1; i > 0; --i) std::swap(text[i], text[rng() % (i + 1)]);
  return text;
}

// Reset, tally, rank, plan, reduce, assign, statistics, the result's copy
// of the tables and the code table listing, through the request, on a small
// text. The text's copy is timed too: it is under a microsecond for these
// sizes.
void Construction(benchmark::State& state, const std::string& text, int order) {
  EncodeResult result;
  std::string err;
  std::string table;
  for (auto _ : state) {
    if (!tarnelo::EncodeText(text, order, &result, &err)) state.SkipWithError(err.c_str());
    table.clear();
    tarnelo::AppendCodeTable(result, table);
    benchmark::DoNotOptimize(table.data());
  }
  state.counters["symbols"] = result.SymbolCount();
  state.counters["stages"] = result.StageCount();
  int longest = 0;
  for (const std::string& word : result.code_words) longest = std::max(longest, static_cast<int>(word.size()));
  state.counters["longest_code"] = longest;
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

// Building the encoder's tables for a prose code: singles only, or with the
// pair table that long texts get.
void EncoderTables(benchmark::State& state, std::size_t text_length) {
  const EncodeResult* result = Prepare(state, Prose(kMiB));
  if (!result) return;
  for (auto _ : state) {
    const tarnelo::CodeTableForEncoding table(*result, text_length);
    benchmark::DoNotOptimize(&table);
  }
}

// The window's and the CLI's conversion of a UTF-8 text to its symbols, in
// place, on one thread: the prose's own UTF-8 (mostly ASCII, with the
// Spanish letters and a few quotation marks). The copy it converts is made
// outside the timing.
void ConvertUtf8(benchmark::State& state, std::size_t text_bytes) {
  const std::string utf8 = tarnelo::Windows1252ToUtf8(Prose(text_bytes));
  std::string text;
  std::string err;
  for (auto _ : state) {
    state.PauseTiming();
    text = utf8;
    state.ResumeTiming();
    if (!tarnelo::Utf8ToWindows1252InPlace(text, nullptr, &err)) state.SkipWithError(err.c_str());
    benchmark::DoNotOptimize(text.data());
  }
  if (text != Prose(text_bytes)) state.SkipWithError("the conversion differs from the prose");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * utf8.size()));
}

void RegisterAll() {
  using benchmark::kMillisecond;
  for (const std::size_t mib : {1, 100}) {
    const std::string suffix = "/MiB:" + std::to_string(mib);
    const std::size_t bytes = mib * kMiB;
    benchmark::RegisterBenchmark(("Memcpy" + suffix).c_str(), Memcpy, bytes)->Unit(kMillisecond);
    benchmark::RegisterBenchmark(("MemcpyIntoBlock" + suffix).c_str(), MemcpyIntoBlock, bytes)->Unit(kMillisecond);
    benchmark::RegisterBenchmark(("AppendEncodedText" + suffix).c_str(), AppendEncoded, bytes)->Unit(kMillisecond);
    benchmark::RegisterBenchmark(("AppendEncodedTextFresh" + suffix).c_str(), AppendEncodedFresh, bytes)->Unit(kMillisecond);
    benchmark::RegisterBenchmark(("StreamEncodedText" + suffix).c_str(), StreamEncoded, bytes)->Unit(kMillisecond);
    benchmark::RegisterBenchmark(("StreamEncodedTextDiscarded" + suffix).c_str(), StreamEncodedDiscarded, bytes)->Unit(kMillisecond);
  }
  benchmark::RegisterBenchmark("CodeTableForEncoding/singles", EncoderTables, std::size_t{0})
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("CodeTableForEncoding/with_pairs", EncoderTables, std::size_t{1} << 40)
      ->Unit(benchmark::kMicrosecond);
  static const std::string all_symbols = AllSymbolsText();
  static const std::string prose = tarnelo::bench::GenerateProse(10000, 70);
  benchmark::RegisterBenchmark("Construction/255_symbols/order:2", Construction, all_symbols, 2)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Construction/prose_10000_chars/order:2", Construction, prose, 2)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Utf8ToWindows1252/MiB:100", ConvertUtf8, 100 * kMiB)->Unit(kMillisecond);
  for (const std::size_t mib : {1, 10, 100}) {
    benchmark::RegisterBenchmark(("WholeRequest/MiB:" + std::to_string(mib)).c_str(), WholeRequest, mib * kMiB)
        ->Unit(kMillisecond);
  }
}

// The console table, then each encoder's time over memcpy's for the same
// output and the whole request's cost per input byte at each size.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: a reporter of our own does not read
  // --benchmark_color.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      m_seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (const auto it = run.counters.find("in_MiB"); it != run.counters.end())
        m_input_bytes[run.benchmark_name()] = it->second.value * kMiB;
    }
  }

  void PrintSummary() const {
    std::printf("\nEncoded text, time over memcpy of as many bytes (and over the copy into a 1 MiB block):\n");
    for (const char* size : {"/MiB:1", "/MiB:100"}) {
      for (const char* encoder : {"AppendEncodedText", "AppendEncodedTextFresh", "StreamEncodedText", "StreamEncodedTextDiscarded"}) {
        const double t = Seconds(std::string(encoder) + size);
        const double copy = Seconds(std::string("Memcpy") + size);
        const double block = Seconds(std::string("MemcpyIntoBlock") + size);
        if (t > 0 && copy > 0 && block > 0)
          std::printf("  %-28s %-8s %6.2f x memcpy  %6.2f x block copy\n", encoder, size + 1, t / copy, t / block);
      }
    }
    std::printf("\nWhole request (construction and streamed encoded text), ns per input byte:\n");
    for (const char* name : {"WholeRequest/MiB:1", "WholeRequest/MiB:10", "WholeRequest/MiB:100"}) {
      const auto it = m_input_bytes.find(name);
      if (it != m_input_bytes.end()) std::printf("  %-22s %6.3f\n", name, Seconds(name) * 1e9 / it->second);
    }
  }

 private:
  double Seconds(const std::string& name) const {
    const auto it = m_seconds.find(name);
    return it == m_seconds.end() ? 0.0 : it->second;
  }

  std::map<std::string, double> m_seconds;
  std::map<std::string, double> m_input_bytes;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}
