// Properties of the code over thousands of seeded random texts and orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <vector>

#include "command/code_book.h"
#include "command/decoder.h"
#include "command/encode_request.h"
#include "command/listings.h"
#include "tests/reference_huffman.h"
#include "tests/reference_statistics.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

using reference::OptimalWeightedLength;

// Random text over a random alphabet with skewed counts.
std::string RandomText(std::mt19937& rng) {
  const int distinct = std::uniform_int_distribution<int>(1, 80)(rng);
  std::vector<char> alphabet;
  while (static_cast<int>(alphabet.size()) < distinct) {
    const char c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
    if (std::find(alphabet.begin(), alphabet.end(), c) == alphabet.end()) alphabet.push_back(c);
  }
  std::vector<double> weights;
  for (int i = 0; i < distinct; ++i)
    weights.push_back(std::exponential_distribution<double>(0.5)(rng) + 0.01);
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  const int length = std::uniform_int_distribution<int>(1, 600)(rng);
  std::string text;
  for (int i = 0; i < length; ++i) text += alphabet[pick(rng)];
  return text;
}

struct Result {
  std::map<char, std::string> code;
  std::vector<char> column0;
};

Result ReadCode(const EncodeResult& encoded) {
  Result result;
  for (int r = 0; r < encoded.SymbolCount(); ++r) {
    const char s = static_cast<char>(encoded.Symbols()[r].label);
    result.column0.push_back(s);
    result.code[s] = encoded.code_words[r];
  }
  return result;
}

// The form's request on a text, or with `bytes` tarnelo-cli --bytes's on
// any bytes, and the same listings from its result.
void CheckRequest(const std::string& text, int order, bool bytes = false) {
  EncodeResult encoded;
  CodingFormValues form;
  if (!bytes) {
    form = testing::Encode(text, order, &encoded);
  } else {
    std::string err;
    ASSERT_TRUE(EncodeBytes(text, order, MergedNodePlace::kBelowEqual, &encoded, &err)) << err;
    ASSERT_EQ(encoded.text, text);
    form.m_entropy = encoded.entropy;
    form.m_averageLength = encoded.average_length;
    AppendCodeTable(encoded, form.m_codeTable);
    AppendEncodedText(encoded, form.m_encodedText);
  }
  const Result result = ReadCode(encoded);
  std::map<char, std::uint64_t> counts;
  for (char c : text) ++counts[c];

  // One code word per distinct character, digits below the order.
  ASSERT_EQ(result.code.size(), counts.size());
  for (const auto& [symbol, word] : result.code) {
    ASSERT_FALSE(word.empty());
    for (char d : word) ASSERT_TRUE(d >= '0' && d < '0' + order) << word;
  }

  // Prefix-free.
  for (const auto& [a, wa] : result.code)
    for (const auto& [b, wb] : result.code)
      if (a != b) {
        ASSERT_NE(wb.compare(0, wa.size(), wa), 0) << wa << " prefixes " << wb;
      }

  // Optimal weighted length.
  std::vector<std::uint64_t> weights;
  std::uint64_t weighted = 0;
  for (const auto& [symbol, n] : counts) {
    weights.push_back(n);
    weighted += n * result.code.at(symbol).size();
  }
  ASSERT_EQ(weighted, OptimalWeightedLength(weights, order));

  // Column 0: descending counts, equal counts in order of first appearance.
  for (std::size_t i = 1; i < result.column0.size(); ++i) {
    const auto prev = counts[result.column0[i - 1]];
    const auto cur = counts[result.column0[i]];
    ASSERT_GE(prev, cur);
    if (prev == cur) {
      ASSERT_LT(text.find(result.column0[i - 1]), text.find(result.column0[i]));
    }
  }

  // The encoded text decodes back: strip the separating spaces and walk the
  // prefix code.
  std::map<std::string, char> decode;
  for (const auto& [symbol, word] : result.code) decode[word] = symbol;
  std::string decoded;
  std::string word;
  ASSERT_EQ(form.m_encodedText.size(), EncodedTextLength(encoded));
  for (std::size_t i = 0; i < form.m_encodedText.size(); ++i) {
    const char c = form.m_encodedText[i];
    if (c == ' ') {
      ASSERT_TRUE(word.empty());
      continue;
    }
    word += c;
    if (auto it = decode.find(word); it != decode.end()) {
      decoded += it->second;
      word.clear();
    }
  }
  ASSERT_EQ(decoded, text);

  // The listing has one entry per distinct character.
  std::size_t entries = 0;
  for (std::size_t at = form.m_codeTable.find("\r\n` "); at != std::string::npos;
       at = form.m_codeTable.find("\r\n` ", at + 1))
    ++entries;
  ASSERT_EQ(entries, counts.size());

  // Streaming gives the same encoded text.
  std::string streamed;
  ASSERT_TRUE(StreamEncodedText(encoded, [&](std::string_view piece) {
    streamed += piece;
    return true;
  }));
  ASSERT_EQ(streamed, form.m_encodedText);

  ASSERT_GE(form.m_averageLength + 1e-4f, form.m_entropy);

  // Both statistics are the floats of the steps, bit for bit, over the
  // ranking checked above.
  std::vector<std::uint64_t> ranked_counts;
  std::vector<std::size_t> lengths;
  for (const char s : result.column0) {
    ranked_counts.push_back(counts[s]);
    lengths.push_back(result.code.at(s).size());
  }
  const reference::StepStatistics steps = reference::StatisticsBySteps(ranked_counts, lengths, order);
  ASSERT_EQ(std::bit_cast<std::uint32_t>(form.m_entropy), std::bit_cast<std::uint32_t>(steps.entropy))
      << form.m_entropy << " against " << steps.entropy;
  ASSERT_EQ(std::bit_cast<std::uint32_t>(form.m_averageLength), std::bit_cast<std::uint32_t>(steps.average_length))
      << form.m_averageLength << " against " << steps.average_length;
}

TEST(Properties, RandomTextsGiveOptimalPrefixCodesThatDecode) {
  std::mt19937 rng(20261220);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(rng);
    const int order = std::uniform_int_distribution<int>(2, 10)(rng);
    SCOPED_TRACE(::testing::Message() << "case " << i << ", order " << order);
    CheckRequest(text, order);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// decode(encode(text)) is the text, through the decoder itself, from the
// spaced encoded text and from its bare digits, read in uneven pieces.
void CheckRoundTrip(const std::string& text, const EncodeResult& encoded, std::mt19937& rng) {
  std::string spaced;
  AppendEncodedText(encoded, spaced);
  std::string bare;
  for (const char c : spaced)
    if (c != ' ') bare += c;
  for (const std::string* input : {&spaced, &bare}) {
    Decoder decoder(CodeBookOf(encoded));
    std::string decoded, err;
    DecodeFault fault;
    std::vector<unsigned char> out;
    for (std::size_t at = 0; at < input->size();) {
      const std::size_t n = std::min<std::size_t>(input->size() - at, std::uniform_int_distribution<std::size_t>(1, 200)(rng));
      out.resize(n);
      std::size_t written = 0;
      ASSERT_TRUE(decoder.Feed(std::string_view(*input).substr(at, n), out.data(), &written, &fault, &err)) << err;
      decoded.append(reinterpret_cast<const char*>(out.data()), written);
      at += n;
    }
    ASSERT_TRUE(decoder.Finish(&fault, &err)) << err;
    ASSERT_EQ(decoded, text);
  }
}

// The minimum-variance code has the default code's average length, for
// every text and order, and a variance no larger: with the same sum of
// count times length, the variance follows the sum of count times length
// squared, compared exactly.
TEST(Properties, MinimumVarianceKeepsTheLengthAndLowersTheVariance) {
  std::mt19937 rng(20261221);
  int lower = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(rng);
    const int order = std::uniform_int_distribution<int>(2, 10)(rng);
    SCOPED_TRACE(::testing::Message() << "case " << i << ", order " << order);
    EncodeResult plain, even;
    std::string err;
    ASSERT_TRUE(EncodeText(text, order, &plain, &err));
    ASSERT_TRUE(EncodeText(text, order, MergedNodePlace::kAboveEqual, &even, &err));
    ASSERT_EQ(even.merged_place, MergedNodePlace::kAboveEqual);
    std::uint64_t sum[2] = {}, squares[2] = {};
    const EncodeResult* both[2] = {&plain, &even};
    for (int k = 0; k < 2; ++k) {
      for (int r = 0; r < both[k]->SymbolCount(); ++r) {
        const std::uint64_t n = static_cast<std::uint64_t>(both[k]->Symbols()[r].weight);
        const std::uint64_t l = both[k]->code_words[r].size();
        sum[k] += n * l;
        squares[k] += n * l * l;
      }
    }
    ASSERT_EQ(sum[1], sum[0]);
    ASSERT_LE(squares[1], squares[0]);
    lower += squares[1] < squares[0];
    std::string checked;
    ASSERT_TRUE(CheckCodeBook(CodeBookOf(even), &checked)) << checked;
    CheckRoundTrip(text, even, rng);
    CheckRoundTrip(text, plain, rng);
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(lower, 100) << "the two codes hardly ever differ";
}

// A random binary file holding every byte value, 0 included, with skewed
// counts: --bytes codes it with the reference Huffman's weighted length,
// and it decodes back to itself byte for byte.
std::string RandomBinary(std::mt19937& rng) {
  std::vector<double> weights;
  for (int b = 0; b < 256; ++b) weights.push_back(std::exponential_distribution<double>(0.3)(rng) + 0.01);
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  std::string text;
  for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
  const int length = std::uniform_int_distribution<int>(0, 4000)(rng);
  for (int i = 0; i < length; ++i) text += static_cast<char>(pick(rng));
  std::shuffle(text.begin(), text.end(), rng);
  return text;
}

TEST(Properties, BinaryFilesOfEveryByteCodeOptimallyAndDecodeBack) {
  std::mt19937 rng(20261222);
  for (int i = 0; i < 200; ++i) {
    const std::string text = RandomBinary(rng);
    const int order = 2 + i % 9;
    SCOPED_TRACE(::testing::Message() << "case " << i << ", order " << order);
    CheckRequest(text, order, true);
    if (::testing::Test::HasFatalFailure()) return;
    EncodeResult encoded;
    std::string err;
    ASSERT_TRUE(EncodeBytes(text, order, i % 2 ? MergedNodePlace::kAboveEqual : MergedNodePlace::kBelowEqual,
                            &encoded, &err));
    ASSERT_EQ(encoded.SymbolCount(), 256);
    ASSERT_TRUE(CheckCodeBook(CodeBookOf(encoded), &err)) << err;
    CheckRoundTrip(text, encoded, rng);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The same texts as the text modes take, 0s in them: --bytes codes each 0
// as a symbol where a text ends at its first.
TEST(Properties, BytesTakeTheZerosThatEndAText) {
  std::mt19937 rng(20261223);
  for (int i = 0; i < 300; ++i) {
    std::string text = RandomText(rng);
    const std::size_t zeros = std::uniform_int_distribution<std::size_t>(1, 5)(rng);
    for (std::size_t k = 0; k < zeros; ++k)
      text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(rng), 1, '\0');
    const int order = std::uniform_int_distribution<int>(2, 10)(rng);
    SCOPED_TRACE(::testing::Message() << "case " << i << ", order " << order);
    CheckRequest(text, order, true);
    if (::testing::Test::HasFatalFailure()) return;
    EncodeResult as_text;
    std::string err;
    ASSERT_TRUE(EncodeText(text, order, &as_text, &err));
    ASSERT_EQ(as_text.text, text.substr(0, text.find('\0')));
  }
}

}  // namespace
}  // namespace tarnelo
