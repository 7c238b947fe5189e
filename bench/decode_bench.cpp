// Decoding against encoding on the same prose, per input and per output
// byte: the encoded text streamed, then decoded back piece by piece into a
// fixed block, as tarnelo-cli --decode does; spaced words and bare digits,
// at order 2 and, for 100 MiB, at orders 3 and 10 (2 and 4 bits a packed
// digit); and the building of a decoder alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bench/prose.h"
#include "command/code_book.h"
#include "command/decoder.h"
#include "command/encode_request.h"
#include "command/listings.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// The CLI's read block.
constexpr std::size_t kPiece = std::size_t{256} << 10;

struct Corpus {
  std::string text;
  std::string encoded;
  std::string bare;
  tarnelo::CodeBook code;
};

// The prose, its encoded text with and without spaces, and its code.
const Corpus& Prose(std::size_t bytes, int order) {
  static std::map<std::pair<std::size_t, int>, Corpus> cache;
  auto it = cache.find({bytes, order});
  if (it != cache.end()) return it->second;
  Corpus c;
  c.text = tarnelo::bench::GenerateProse(bytes);
  tarnelo::EncodeResult result;
  std::string err;
  if (!tarnelo::EncodeText(c.text, order, &result, &err)) std::abort();
  tarnelo::AppendEncodedText(result, c.encoded);
  c.bare.reserve(c.encoded.size());
  for (const char ch : c.encoded)
    if (ch != ' ') c.bare += ch;
  c.code = tarnelo::CodeBookOf(result);
  return cache.emplace(std::make_pair(bytes, order), std::move(c)).first->second;
}

void Counters(benchmark::State& state, std::size_t input, std::size_t output) {
  state.counters["in_MiB"] = static_cast<double>(input) / kMiB;
  state.counters["out_MiB"] = static_cast<double>(output) / kMiB;
  state.counters["ns_per_in_byte"] = benchmark::Counter(
      static_cast<double>(input) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ns_per_out_byte"] = benchmark::Counter(
      static_cast<double>(output) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The encoded text streamed and thrown away: the encoder's part of the CLI.
void Encode(benchmark::State& state, std::size_t bytes, int order) {
  const Corpus& c = Prose(bytes, order);
  tarnelo::EncodeResult result;
  std::string err;
  if (!tarnelo::EncodeText(c.text, order, &result, &err)) std::abort();
  std::size_t output = 0;
  for (auto _ : state) {
    output = 0;
    const bool streamed = tarnelo::StreamEncodedText(result, [&](std::string_view piece) {
      benchmark::DoNotOptimize(piece.data());
      output += piece.size();
      return true;
    });
    if (!streamed) state.SkipWithError("the stream stopped");
  }
  Counters(state, c.text.size(), output);
}

void Decode(benchmark::State& state, std::size_t bytes, int order, bool bare) {
  const Corpus& c = Prose(bytes, order);
  const std::string& input = bare ? c.bare : c.encoded;
  const auto out = std::make_unique<unsigned char[]>(kPiece);
  std::size_t output = 0;
  bool correct = true;
  for (auto _ : state) {
    tarnelo::Decoder decoder(c.code);
    std::string err;
    tarnelo::DecodeFault fault;
    output = 0;
    for (std::size_t at = 0; at < input.size(); at += kPiece) {
      const std::string_view piece = std::string_view(input).substr(at, kPiece);
      std::size_t written = 0;
      correct = decoder.Feed(piece, out.get(), &written, &fault, &err) && correct;
      // The first bytes of each block are checked against the text.
      correct = correct && std::memcmp(out.get(), c.text.data() + output, std::min<std::size_t>(written, 8)) == 0;
      output += written;
      benchmark::DoNotOptimize(out.get());
    }
    correct = decoder.Finish(&fault, &err) && correct;
  }
  if (!correct || output != c.text.size()) state.SkipWithError("the decoded text differs from the text");
  Counters(state, input.size(), output);
}

// Building the decoder of a code: what a short text's decoding costs. 255
// symbols, weights 1 to 255, give words of up to 14 binary digits, nearly
// all of them in the hash of short words, which then takes a table of 2^14
// slots or more.
void SetUp(benchmark::State& state, int symbols, int order) {
  std::string text;
  for (int s = 1; s <= symbols; ++s) text.append(static_cast<std::size_t>(s), static_cast<char>(s));
  tarnelo::EncodeResult result;
  std::string err;
  if (!tarnelo::EncodeText(text, order, &result, &err)) std::abort();
  const tarnelo::CodeBook code = tarnelo::CodeBookOf(result);
  for (auto _ : state) {
    tarnelo::Decoder decoder(code);
    benchmark::DoNotOptimize(&decoder);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using benchmark::kMillisecond;
  const std::pair<std::size_t, int> runs[] = {{1, 2}, {100, 2}, {100, 3}, {100, 10}};
  for (const auto& [mib, order] : runs) {
    const std::string suffix = "/MiB:" + std::to_string(mib) + "/order:" + std::to_string(order);
    const std::size_t bytes = mib * kMiB;
    benchmark::RegisterBenchmark(("Encode" + suffix).c_str(), Encode, bytes, order)->Unit(kMillisecond);
    benchmark::RegisterBenchmark(("DecodeSpaced" + suffix).c_str(), Decode, bytes, order, false)->Unit(kMillisecond);
    benchmark::RegisterBenchmark(("DecodeBare" + suffix).c_str(), Decode, bytes, order, true)->Unit(kMillisecond);
  }
  for (const auto& [symbols, order] : {std::pair{255, 2}, std::pair{255, 10}, std::pair{20, 2}})
    benchmark::RegisterBenchmark(
        ("DecoderSetUp/symbols:" + std::to_string(symbols) + "/order:" + std::to_string(order)).c_str(), SetUp,
        symbols, order)
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
