// Decoding: codes refused as such, every kind of bad encoded text with the
// place it is named at, pieces of any size, and the round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "command/code_book.h"
#include "command/decoder.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

CodeBook Code(int order, std::vector<std::pair<char, std::string>> words) {
  CodeBook code;
  code.order = order;
  for (auto& [symbol, word] : words) code.entries.push_back({static_cast<unsigned char>(symbol), word});
  return code;
}

// abracadabra at order 2: a 1, b 01, r 000, c 0010, d 0011.
const CodeBook kAbra = Code(2, {{'a', "1"}, {'b', "01"}, {'r', "000"}, {'c', "0010"}, {'d', "0011"}});
// abracadabra at order 3.
const CodeBook kAbra3 = Code(3, {{'a', "0"}, {'b', "2"}, {'r', "10"}, {'c', "11"}, {'d', "12"}});
// abcd at order 3: the first stage merged two nodes, so no word starts
// with 02.
const CodeBook kGap = Code(3, {{'a', "1"}, {'b', "2"}, {'c', "00"}, {'d', "01"}});

// A refused word leaves no node behind: a node that led to no word would
// send the search for a longer word past the trie.
TEST(CodeTrie, ARefusedWordChangesNothing) {
  CodeTrie trie(2);
  unsigned char other = 0;
  EXPECT_EQ(trie.Add("00", 'a', &other), CodeTrie::Added::kAdded);
  EXPECT_EQ(trie.Add("012", 'b', &other), CodeTrie::Added::kBadDigit);
  EXPECT_EQ(trie.Add("01", 'c', &other), CodeTrie::Added::kAdded);
  EXPECT_EQ(trie.Add("0", 'd', &other), CodeTrie::Added::kClash);
  EXPECT_EQ(other, 'a');
  EXPECT_EQ(trie.Add("001", 'e', &other), CodeTrie::Added::kClash);
  EXPECT_EQ(other, 'a');
  const std::int32_t node = trie.Next(0, 0);
  ASSERT_GT(node, 0);
  EXPECT_EQ(trie.Prefix(node), "0");
  EXPECT_LT(trie.Next(node, 0), 0);
  EXPECT_EQ(CodeTrie::LeafSymbol(trie.Next(node, 0)), 'a');
  EXPECT_EQ(CodeTrie::LeafSymbol(trie.Next(node, 1)), 'c');
  EXPECT_EQ(trie.Next(0, 1), 0);
  // Byte 0's leaf is a leaf, not the 0 of no word, and clashes name it.
  EXPECT_EQ(trie.Add("1", '\0', &other), CodeTrie::Added::kAdded);
  ASSERT_LT(trie.Next(0, 1), 0);
  EXPECT_EQ(CodeTrie::LeafSymbol(trie.Next(0, 1)), '\0');
  other = 'z';
  EXPECT_EQ(trie.Add("10", 'f', &other), CodeTrie::Added::kClash);
  EXPECT_EQ(other, '\0');
}

TEST(CodeBookCheck, RefusesWhatCannotDecode) {
  struct Case {
    const char* name;
    CodeBook code;
    const char* message;
  };
  const Case cases[] = {
      {"order 1", Code(1, {{'a', "0"}}), "orden del código no válido: 1"},
      {"order 11", Code(11, {{'a', "0"}}), "orden del código no válido: 11"},
      {"no words", Code(2, {}), "no tiene ninguna palabra"},
      {"byte twice", Code(2, {{'a', "0"}, {'a', "1"}}), "el byte 97 aparece dos veces"},
      {"byte 0 twice", Code(2, {{'\0', "0"}, {'\0', "1"}}), "el byte 0 aparece dos veces"},
      {"empty word", Code(2, {{'a', ""}, {'b', "1"}}), "el byte 97 no tiene palabra"},
      {"digit of the order", Code(2, {{'a', "0"}, {'b', "2"}}), "«2» del byte 98 tiene un carácter"},
      {"not a digit", Code(3, {{'a', "0"}, {'b', "1x"}}), "«1x» del byte 98"},
      {"word twice", Code(2, {{'a', "01"}, {'b', "01"}}), "«01» está dos veces"},
      {"shorter after longer", Code(2, {{'a', "010"}, {'b', "01"}}), "«01» es el principio de «010»"},
      {"longer after shorter", Code(2, {{'a', "0"}, {'b', "011"}}), "«0» es el principio de «011»"},
      // The digits are read up to the one after a shorter word.
      {"bad digit right after a shorter word", Code(2, {{'a', "0"}, {'b', "02"}}), "«02» del byte 98 tiene"},
      {"bad digit later than that", Code(2, {{'a', "0"}, {'b', "012"}}), "«0» es el principio de «012»"},
      // Of the longer words, the first branch down names one.
      {"shorter before several", Code(3, {{'a', "10"}, {'b', "02"}, {'c', "01"}, {'d', "0"}}),
       "«0» es el principio de «01»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    EXPECT_FALSE(CheckCodeBook(c.code, &err));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  std::string err;
  EXPECT_TRUE(CheckCodeBook(kAbra, &err)) << err;
  EXPECT_TRUE(CheckCodeBook(kAbra3, &err)) << err;
  EXPECT_TRUE(CheckCodeBook(Code(10, {{'x', "9"}}), &err)) << err;
  EXPECT_TRUE(CheckCodeBook(Code(2, {{'\0', "0"}, {'a', "1"}}), &err)) << err;
}

TEST(Decode, SpacedWordsAndBareDigitsAlike) {
  const char* const inputs[] = {
      " 1 01 000 1 0010 1 0011 1 01 000 1",  // as tarnelo writes it
      "10100010010100111010001",             // no spaces
      "1 01000 10010  1 0011101 000 1\n",   // any mix, a final line break
      " 1 01 000 1 0010 1 0011 1 01 000 1\r\n",
      " 1 01 000 1 0010 1 0011 1 01 000 1\r",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    std::string text, err;
    DecodeFault fault;
    ASSERT_TRUE(DecodeText(kAbra, input, &text, &fault, &err)) << err;
    EXPECT_EQ(text, "abracadabra");
  }
  std::string text, err;
  DecodeFault fault;
  ASSERT_TRUE(DecodeText(kAbra, "", &text, &fault, &err));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(DecodeText(kAbra, "   ", &text, &fault, &err));
  EXPECT_EQ(text, "");
}

TEST(Decode, FaultsNameTheirPlace) {
  struct Case {
    const char* name;
    const CodeBook& code;
    std::string input;
    std::uint64_t offset, length;
    const char* message;
  };
  const Case cases[] = {
      {"a letter", kAbra, " 1 01 0x0 1", 7, 1, "carácter no válido «x» en el carácter 8"},
      {"a tab", kAbra, " 1\t01", 2, 1, "un tabulador en el carácter 3"},
      {"a UTF-8 byte", kAbra, " 1 \xc3\xa9", 3, 1, "el byte 0xC3 en el carácter 4"},
      {"a digit of no order 2 code", kAbra, " 1 01 3", 6, 1, "dígito «3» en el carácter 7: un código de orden 2"},
      {"no word starts so", kGap, " 1 2 02 1", 5, 2, "ninguna palabra del código empieza por «02» (carácter 6)"},
      {"no word starts so, bare", kGap, "12001021", 5, 2, "empieza por «02» (carácter 6)"},
      {"a space inside a word", kAbra, " 1 00 0 1", 3, 2, "palabra incompleta «00» en el carácter 4"},
      {"incomplete last word", kAbra, " 1 01 001", 6, 3, "la última palabra, «001» en el carácter 7, está incompleta"},
      {"incomplete last word, line break", kAbra, " 1 00\n", 3, 2, "palabra incompleta «00»"},
      {"text after a line break", kAbra, " 1\n 01", 2, 1, "salto de línea en el carácter 3"},
      // Positions count from 1: the first character is character 1.
      {"a fault first", kAbra, "x", 0, 1, "carácter no válido «x» en el carácter 1"},
      // One line break may end the text, no more.
      {"two line feeds", kAbra, " 1 01\n\n", 6, 1, "segundo salto de línea en el carácter 7"},
      {"two CR LF", kAbra, " 1\r\n\r\n", 4, 1, "segundo salto de línea en el carácter 5"},
      {"LF CR", kAbra, " 1\n\r", 3, 1, "segundo salto de línea en el carácter 4"},
      {"CR CR", kAbra, " 1\r\r", 3, 1, "segundo salto de línea en el carácter 4"},
      {"CR space LF", kAbra, " 1\r \n", 2, 1, "salto de línea en el carácter 3 en medio"},
      // A 0 byte is no padding of a shorter word, in the fast loops (32
      // bytes on) as byte by byte.
      {"a 0 byte inside a word", kAbra3, std::string("0 2\0 10 ", 9) + std::string(40, '0'), 3, 1,
       "en el carácter 4"},
      {"a 0 byte inside the first word", kAbra3, std::string("0\0 2 10 ", 9) + std::string(40, '0'), 1, 1,
       "en el carácter 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text, err;
    DecodeFault fault;
    EXPECT_FALSE(DecodeText(c.code, c.input, &text, &fault, &err));
    EXPECT_EQ(fault.offset, c.offset);
    EXPECT_EQ(fault.length, c.length);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // A caller that wants no place gets the same message.
    std::string unplaced;
    EXPECT_FALSE(DecodeText(c.code, c.input, &text, nullptr, &unplaced));
    EXPECT_EQ(unplaced, err);
  }
}

// Long words go through the careful path, short ones through the fast one;
// both must agree with the reference whatever the pieces' sizes.
TEST(Decode, InPiecesOfEverySize) {
  std::string text;
  for (int i = 1; i < 256; ++i) text.append(static_cast<std::size_t>(i % 17 + 1), static_cast<char>(i));
  std::mt19937 rng(7);
  std::shuffle(text.begin(), text.end(), rng);
  for (int order : {2, 3, 10}) {
    SCOPED_TRACE(order);
    EncodeResult result;
    const CodingFormValues form = testing::Encode(text, order, &result);
    const CodeBook code = CodeBookOf(result);
    for (std::size_t piece : {1, 2, 7, 8, 9, 64, 100000}) {
      SCOPED_TRACE(piece);
      Decoder decoder(code);
      std::string decoded, err;
      DecodeFault fault;
      std::vector<unsigned char> out(piece);
      for (std::size_t at = 0; at < form.m_encodedText.size(); at += piece) {
        const std::string_view part = std::string_view(form.m_encodedText).substr(at, piece);
        std::size_t written = 0;
        ASSERT_TRUE(decoder.Feed(part, out.data(), &written, &fault, &err)) << err;
        decoded.append(reinterpret_cast<const char*>(out.data()), written);
      }
      ASSERT_TRUE(decoder.Finish(&fault, &err)) << err;
      EXPECT_EQ(decoded, text);
    }
  }
}

// A fault in the second piece is named by its offset in the whole text.
TEST(Decode, FaultOffsetCountsEarlierPieces) {
  Decoder decoder(kAbra);
  unsigned char out[16];
  std::size_t written = 0;
  std::string err;
  DecodeFault fault;
  ASSERT_TRUE(decoder.Feed(" 1 01 0", out, &written, &fault, &err));
  EXPECT_EQ(written, 2u);
  EXPECT_FALSE(decoder.Feed("00 7", out, &written, &fault, &err));
  EXPECT_EQ(fault.offset, 10u);
  EXPECT_FALSE(decoder.Finish(&fault, &err));
}

// Fed one byte at a time, the decoder never has enough in hand for its fast
// loops and decodes byte by byte: what it gives is the reference.
struct Outcome {
  bool ok = false;
  std::string text, err;
  DecodeFault fault;
};

Outcome DecodeInPieces(const CodeBook& code, std::string_view input, std::size_t piece) {
  Outcome r;
  Decoder decoder(code);
  std::vector<unsigned char> out(piece);
  r.ok = true;
  for (std::size_t at = 0; at < input.size() && r.ok; at += piece) {
    std::size_t written = 0;
    r.ok = decoder.Feed(input.substr(at, piece), out.data(), &written, &r.fault, &r.err);
    r.text.append(reinterpret_cast<const char*>(out.data()), written);
  }
  if (r.ok) r.ok = decoder.Finish(&r.fault, &r.err);
  return r;
}

// Texts whose codes have long words (weights growing like Fibonacci's
// numbers give words as long as the alphabet at order 2), short ones, and
// codes with digits their first stage left free (no word starts so).
std::string SkewedText(int symbols, std::mt19937& rng) {
  std::string text;
  std::uint64_t a = 1, b = 1;
  for (int s = 0; s < symbols; ++s) {
    text.append(static_cast<std::size_t>(std::min<std::uint64_t>(a, 4000)), static_cast<char>('!' + s));
    const std::uint64_t c = a + b;
    a = b;
    b = c;
  }
  std::shuffle(text.begin(), text.end(), rng);
  return text;
}

// The whole input at once, through the fast loops, against the reference:
// the same text, or the same fault with the same message, offset and
// length, and the same symbols written before it. The inputs run over
// several of the fast loop's blocks, spaced, bare or mixed, each damaged
// at a few places by the bytes a fault is made of.
TEST(Decode, FastLoopsAgreeWithTheByteByByteDecoder) {
  std::mt19937 rng(20261221);
  std::uniform_int_distribution<int> percent(0, 99);
  int faults = 0, long_words = 0;
  for (int round = 0; round < 45; ++round) {
    const int order = 2 + round % 9;
    std::string text;
    if (round % 3 == 0) {
      text = SkewedText(order == 2 ? 24 : 60, rng);
    } else {
      const int alphabet = 2 + round * 4 % 200;
      std::uniform_int_distribution<int> symbol(1, alphabet);
      text.resize(8000 + static_cast<std::size_t>(percent(rng)) * 300);
      for (char& c : text) c = static_cast<char>(symbol(rng) * symbol(rng) / alphabet + 1);
    }
    EncodeResult result;
    const CodingFormValues form = testing::Encode(text, order, &result);
    const CodeBook code = CodeBookOf(result);
    for (const std::string& w : result.code_words) long_words += w.size() > 12 ? 1 : 0;
    std::string spaced = form.m_encodedText, bare, mixed;
    for (const char c : spaced) {
      if (c != ' ') bare += c;
      if (c != ' ' || percent(rng) < 10) mixed += c;
    }
    for (std::string* input : {&spaced, &bare, &mixed}) {
      std::string damaged = *input;
      const int kind = percent(rng);
      if (kind < 10) {
        damaged.pop_back();
      } else if (kind < 20) {
        damaged += percent(rng) < 50 ? "\r\n" : "\n";
      } else if (kind < 95) {
        static const char kBytes[] = "0123456789  \n\rx\t";
        for (int n = 1 + percent(rng) % 3; n > 0; --n)
          damaged[static_cast<std::size_t>(rng()) % damaged.size()] = kBytes[static_cast<std::size_t>(rng()) % 16];
      }
      SCOPED_TRACE(::testing::Message() << "round " << round << ", order " << order << ", input of "
                                        << damaged.size() << " bytes, kind " << kind);
      const Outcome reference = DecodeInPieces(code, damaged, 1);
      for (std::size_t piece : {damaged.size(), std::size_t{4096}, std::size_t{100}}) {
        SCOPED_TRACE(piece);
        const Outcome fast = DecodeInPieces(code, damaged, piece);
        ASSERT_EQ(fast.ok, reference.ok) << reference.err << " / " << fast.err;
        EXPECT_EQ(fast.err, reference.err);
        EXPECT_EQ(fast.fault.offset, reference.fault.offset);
        EXPECT_EQ(fast.fault.length, reference.fault.length);
        ASSERT_EQ(fast.text.size(), reference.text.size());
        EXPECT_TRUE(fast.text == reference.text);
      }
      if (kind >= 20 && kind < 95 && !reference.ok) ++faults;
      if (kind >= 95 || (kind >= 10 && kind < 20)) {
        EXPECT_TRUE(reference.ok) << reference.err;
        EXPECT_TRUE(reference.text == text);
      }
    }
  }
  // The cases reach what they are for.
  EXPECT_GT(faults, 60);
  EXPECT_GT(long_words, 20);
}

TEST(Decode, OneSymbolCode) {
  EncodeResult result;
  const CodingFormValues form = testing::Encode("zzzz", 2, &result);
  const CodeBook code = CodeBookOf(result);
  std::string text, err;
  DecodeFault fault;
  ASSERT_TRUE(DecodeText(code, form.m_encodedText, &text, &fault, &err)) << err;
  EXPECT_EQ(text, "zzzz");
}

}  // namespace
}  // namespace tarnelo
