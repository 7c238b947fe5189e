// Decoding: codes refused as such, every kind of bad encoded text with the
// place it is named at, pieces of any size, and the round trip.
#include <gtest/gtest.h>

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
      {"byte 0", Code(2, {{'\0', "0"}}), "el byte 0 no puede ser"},
      {"empty word", Code(2, {{'a', ""}, {'b', "1"}}), "el byte 97 no tiene palabra"},
      {"digit of the order", Code(2, {{'a', "0"}, {'b', "2"}}), "«2» del byte 98 tiene un carácter"},
      {"not a digit", Code(3, {{'a', "0"}, {'b', "1x"}}), "«1x» del byte 98"},
      {"word twice", Code(2, {{'a', "01"}, {'b', "01"}}), "«01» está dos veces"},
      {"shorter after longer", Code(2, {{'a', "010"}, {'b', "01"}}), "«01» es el principio de «010»"},
      {"longer after shorter", Code(2, {{'a', "0"}, {'b', "011"}}), "«0» es el principio de «011»"},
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
}

TEST(Decode, SpacedWordsAndBareDigitsAlike) {
  const char* const inputs[] = {
      " 1 01 000 1 0010 1 0011 1 01 000 1",  // as tarnelo writes it
      "10100010010100111010001",             // no spaces
      "1 01000 10010  1 0011101 000 1\n",   // any mix, a final line break
      " 1 01 000 1 0010 1 0011 1 01 000 1\r\n",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    std::string text, err;
    DecodeFault fault;
    ASSERT_TRUE(DecodeText(kAbra, input, &text, &err, &fault)) << err;
    EXPECT_EQ(text, "abracadabra");
  }
  std::string text, err;
  DecodeFault fault;
  ASSERT_TRUE(DecodeText(kAbra, "", &text, &err, &fault));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(DecodeText(kAbra, "   ", &text, &err, &fault));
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
      {"a letter", kAbra, " 1 01 0x0 1", 7, 1, "carácter no válido «x» en el byte 7"},
      {"a tab", kAbra, " 1\t01", 2, 1, "un tabulador en el byte 2"},
      {"a UTF-8 byte", kAbra, " 1 \xc3\xa9", 3, 1, "el byte 0xC3 en el byte 3"},
      {"a digit of no order 2 code", kAbra, " 1 01 3", 6, 1, "dígito «3» en el byte 6: un código de orden 2"},
      {"no word starts so", kGap, " 1 2 02 1", 5, 2, "ninguna palabra del código empieza por «02» (byte 5)"},
      {"no word starts so, bare", kGap, "12001021", 5, 2, "empieza por «02» (byte 5)"},
      {"a space inside a word", kAbra, " 1 00 0 1", 3, 2, "palabra incompleta «00» en el byte 3"},
      {"incomplete last word", kAbra, " 1 01 001", 6, 3, "la última palabra, «001» en el byte 6, está incompleta"},
      {"incomplete last word, line break", kAbra, " 1 00\n", 3, 2, "palabra incompleta «00»"},
      {"text after a line break", kAbra, " 1\n 01", 2, 1, "salto de línea en el byte 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text, err;
    DecodeFault fault;
    EXPECT_FALSE(DecodeText(c.code, c.input, &text, &err, &fault));
    EXPECT_EQ(fault.offset, c.offset);
    EXPECT_EQ(fault.length, c.length);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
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
        ASSERT_TRUE(decoder.Feed(part, out.data(), &written, &err, &fault)) << err;
        decoded.append(reinterpret_cast<const char*>(out.data()), written);
      }
      ASSERT_TRUE(decoder.Finish(&err, &fault)) << err;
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
  ASSERT_TRUE(decoder.Feed(" 1 01 0", out, &written, &err, &fault));
  EXPECT_EQ(written, 2u);
  EXPECT_FALSE(decoder.Feed("00 7", out, &written, &err, &fault));
  EXPECT_EQ(fault.offset, 10u);
  EXPECT_FALSE(decoder.Finish(&err, &fault));
}

TEST(Decode, OneSymbolCode) {
  EncodeResult result;
  const CodingFormValues form = testing::Encode("zzzz", 2, &result);
  const CodeBook code = CodeBookOf(result);
  std::string text, err;
  DecodeFault fault;
  ASSERT_TRUE(DecodeText(code, form.m_encodedText, &text, &err, &fault)) << err;
  EXPECT_EQ(text, "zzzz");
}

}  // namespace
}  // namespace tarnelo
