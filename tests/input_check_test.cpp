// The input check every door runs: its rules, its reasons, and the same
// verdict whether a text comes whole or piece by piece.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "command/input_check.h"

namespace tarnelo {
namespace {

// The limit of 1000 characters is well above the length of every text checked against these two
// doors, so only the form of the text can refuse it. Rows that test the length bring a door with a
// limit of 3.
constexpr TextDoor kDoor{"la prueba", 1000};
// A door that names positions only, as the window does.
constexpr TextDoor kPositionsDoor{"la prueba", 1000, false};

// Each row runs CheckText once on a whole text and compares the verdict, then the output that goes
// with that verdict, then the kind of fault.
TEST(InputCheck, TextsAreRefusedWithTheReasonAndWhere) {
  struct Case {
    std::string name, text;
    TextForm form;
    TextDoor door;
    bool ok;
    // The converted text if the row is accepted, or else the exact message expected in err.
    std::string symbols_or_reason;
    // Counts characters from 0, while the messages count from 1 and may name bytes. With a NUL
    // after an ñ the message says byte 3 but the index is 1, because the ñ takes two bytes.
    // Accepted rows do not compare it.
    std::size_t char_index;
    TextFault fault;
  };
  // Literals are broken after some escapes because a hex escape takes in every hex digit that
  // follows: unbroken, the c of "cter" would join \xA1. Texts with a 0 inside give their length,
  // since building a string from a bare literal stops at the first 0.
  const Case cases[] = {
      {"plain", "abc", TextForm::kUtf8, kDoor, true, "abc", 0, TextFault::kNone},
      {"converted", "\xC3\xB1\xE2\x82\xAC\r\n", TextForm::kUtf8, kDoor, true, "\xF1\x80\r\n", 0,
       TextFault::kNone},
      {"bytes as they are", "\xFF\xC3", TextForm::kBytes, kDoor, true, "\xFF\xC3", 0,
       TextFault::kNone},
      {"NUL", std::string("ab\0c", 4), TextForm::kUtf8, kDoor, false,
       "hay un byte NUL en el byte 3, y un texto no puede contener el car\xC3\xA1" "cter 0", 2,
       TextFault::kNul},
      {"NUL after an ñ", std::string("\xC3\xB1\0", 3), TextForm::kUtf8, kDoor, false,
       "hay un byte NUL en el byte 3, y un texto no puede contener el car\xC3\xA1" "cter 0", 1,
       TextFault::kNul},
      // Bytes take every byte: a 0 is a symbol, at the start and the end too.
      {"NUL in bytes", std::string("\0a\0", 3), TextForm::kBytes, kDoor, true, std::string("\0a\0", 3), 0,
       TextFault::kNone},
      {"not UTF-8", "abc\xFF" "d", TextForm::kUtf8, kDoor, false,
       "secuencia UTF-8 no v\xC3\xA1lida en el byte 4 (car\xC3\xA1" "cter 4)", 3,
       TextFault::kCharacter},
      {"cut at the end", "ab\xE2\x82", TextForm::kUtf8, kDoor, false,
       "secuencia UTF-8 no v\xC3\xA1lida en el byte 3 (car\xC3\xA1" "cter 3)", 2,
       TextFault::kCharacter},
      {"no Windows-1252 form", "hola \xF0\x9F\x98\x80", TextForm::kUtf8, kDoor, false,
       "el car\xC3\xA1" "cter \xC2\xAB\xF0\x9F\x98\x80\xC2\xBB (U+1F600), en la posici\xC3\xB3n 6 "
       "(byte 6), no tiene forma en Windows-1252",
       5, TextFault::kCharacter},
      {"no Windows-1252 form, position only", "hola \xF0\x9F\x98\x80", TextForm::kUtf8, kPositionsDoor, false,
       "el car\xC3\xA1" "cter \xC2\xAB\xF0\x9F\x98\x80\xC2\xBB (U+1F600), en la posici\xC3\xB3n 6, "
       "no tiene forma en Windows-1252",
       5, TextFault::kCharacter},
      {"not UTF-8, position only", "abc\xFF" "d", TextForm::kUtf8, kPositionsDoor, false,
       "secuencia UTF-8 no v\xC3\xA1lida en el car\xC3\xA1" "cter 4", 3, TextFault::kCharacter},
      {"too long", "abcd", TextForm::kUtf8, {"la prueba", 3}, false,
       "el texto tiene 4 caracteres y la prueba codifica textos de hasta 3", 3,
       TextFault::kTooLong},
      {"too long, counted in characters", "\xC3\xB1\xC3\xB1\xC3\xB1", TextForm::kUtf8,
       {"la prueba", 3}, true, "\xF1\xF1\xF1", 0, TextFault::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CheckText leaves the converted symbols in the string it is given, so it works on a copy of
    // the constant row.
    std::string text = c.text;
    std::string err;
    // No row expects 77, so a refusal that forgets to set the position fails the comparison below.
    std::size_t at = 77;
    TextFault fault = TextFault::kNone;
    // An ASSERT, since the verdict decides which outputs mean anything; a wrong one ends the test
    // here.
    ASSERT_EQ(CheckText(&text, c.form, c.door, &at, &fault, &err), c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(text, c.symbols_or_reason);
    } else {
      EXPECT_EQ(err, c.symbols_or_reason);
      EXPECT_EQ(at, c.char_index);
    }
    EXPECT_EQ(fault, c.fault);
  }
}

// CheckText on the whole text sets the expected outcome, and a fresh TextChecker must reach it for
// every way of cutting the same bytes.
TEST(InputCheck, PiecesGiveTheSameVerdictAsTheWholeText) {
  // Multi-byte characters make some cuts fall inside a character, so the checker has to carry its
  // first bytes over to the next piece. Two texts end in the middle of a character: Take cannot
  // refuse those, as the rest might still come, so Finish must.
  const std::string texts[] = {
      "ni\xC3\xB1o \xE2\x82\xAC\r\nfin",  "a\xF0\x9F\x98\x80z", std::string("ab\xC3\xB1\0z", 6),
      "x\xE2\x82", "caf\xE9 ok", "\xC3\xB1\xC3",
  };
  for (const std::string& whole : texts) {
    SCOPED_TRACE(::testing::PrintToString(whole));
    std::string expected = whole;
    std::string expected_err;
    std::size_t expected_at = 0;
    const bool expected_ok = CheckText(&expected, TextForm::kUtf8, kDoor, &expected_at, nullptr, &expected_err);
    // Cut in two at every place, and one byte at a time.
    for (std::size_t cut = 0; cut <= whole.size() + 1; ++cut) {
      SCOPED_TRACE(cut);
      std::vector<std::string_view> pieces;
      const std::string_view all(whole);
      // Cuts at 0 and at the full size leave one piece empty, so Take is tried with empty input
      // too. The one value past the size selects single bytes.
      if (cut <= whole.size()) {
        pieces = {all.substr(0, cut), all.substr(cut)};
      } else {
        for (std::size_t i = 0; i < whole.size(); ++i) pieces.push_back(all.substr(i, 1));
      }
      TextChecker checker(TextForm::kUtf8, kDoor);
      std::string symbols, err;
      std::size_t at = 0;
      bool ok = true;
      // Nothing more is taken after a refusal, so err and at still describe the first fault.
      // Symbols gather in one string over all the calls.
      for (std::string_view piece : pieces) ok = ok && checker.Take(piece, &symbols, &at, &err);
      ok = ok && checker.Finish(&at, &err);
      EXPECT_EQ(ok, expected_ok);
      if (ok) {
        EXPECT_EQ(symbols, expected);
      } else {
        EXPECT_EQ(err, expected_err);
        EXPECT_EQ(at, expected_at);
      }
    }
  }
}

// A fault past the limit comes after the text is too long, whether the
// piece that holds it holds the limit too or not.
TEST(InputCheck, AFaultPastTheLimitIsTooLongInAnyPieces) {
  // With a limit of 3, the fourth character is already too many. Single bytes stop at "d" and
  // pairs at "cd", before the unfinished \xC3 is seen; the whole text holds both faults in one
  // piece, and the length must still win.
  const TextDoor door{"la prueba", 3};
  const std::string text = "abcdef\xC3";
  for (const std::size_t step : {std::size_t{1}, std::size_t{2}, text.size()}) {
    SCOPED_TRACE(step);
    TextChecker checker(TextForm::kUtf8, door);
    std::string symbols, err;
    std::size_t at = 0;
    bool ok = true;
    for (std::size_t i = 0; i < text.size() && ok; i += step)
      ok = checker.Take(std::string_view(text).substr(i, step), &symbols, &at, &err);
    EXPECT_FALSE(ok && checker.Finish(&at, &err));
    EXPECT_EQ(checker.Fault(), TextFault::kTooLong);
    EXPECT_EQ(at, 3u);
    // A checker fed in pieces cannot know the final length, so the message gives no count, only
    // that there are more than the limit.
    EXPECT_EQ(err, DescribeTooLong(std::nullopt, door));
  }
}

// The limit is inclusive and counts over all calls: ten symbols pass, and the eleventh is refused
// though its own piece is just one byte long.
TEST(InputCheck, StreamsStopAtTheDoorsLimit) {
  TextChecker checker(TextForm::kBytes, {"la prueba", 10});
  std::string symbols, err;
  EXPECT_TRUE(checker.Take("0123456789", &symbols, nullptr, &err));
  EXPECT_FALSE(checker.Take("x", &symbols, nullptr, &err));
  EXPECT_EQ(err, "el texto tiene m\xC3\xA1s de 10 caracteres y la prueba codifica textos de hasta 10");
  EXPECT_EQ(symbols, "0123456789");  // nothing past the limit is kept
}

TEST(InputCheck, TheMachinesNoteFollowsTheLimit) {
  // The fourth value is a note the message appends right after the limit, so it brings its own
  // leading space.
  TextChecker checker(TextForm::kBytes, {"la prueba", 3, true, " caracteres aqu\xC3\xAD"});
  std::string symbols, err;
  EXPECT_FALSE(checker.Take("abcd", &symbols, nullptr, &err));
  EXPECT_EQ(err, "el texto tiene m\xC3\xA1s de 3 caracteres y la prueba codifica textos de hasta 3 "
                 "caracteres aqu\xC3\xAD");
}

// The limit is the smallest bound less what the run needs beside its text.
TEST(InputCheck, TheTextLimitIsTheTightestBoundLessTheRunsNeeds) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20, GiB = std::uint64_t{1} << 30;
  // Every finite limit expected below subtracts this amount, so it has to stay equal to what
  // TextLimitFor sets aside.
  constexpr std::uint64_t kBeside = 32 * MiB;
  struct Case {
    std::string what;
    MemoryBounds bounds;
    // True when a stream's text has to be gathered first. The rows halve the room under an address
    // space or data bound for it, but not under a control group.
    bool gathered;
    std::uint64_t limit;
  };
  // A bound left at 0 means there is none; with no bounds at all the limit is UINT64_MAX.
  const MemoryBounds none{};
  MemoryBounds free8{}, free1{}, as{}, data{}, group{}, all{}, tiny{};
  // A sixty-fourth of 8 GiB is 128 MiB, above the 64 MiB floor; for 1 GiB it would be 16 MiB, so
  // the floor applies.
  free8.available = 8 * GiB;
  free1.available = 1 * GiB;
  // In MiB: 1024 - 32 - 10 - 4 * 8 = 950 for the text, or 475 if it is gathered.
  as.address_space = 1 * GiB, as.in_use = 10 * MiB, as.thread_stack = 8 * MiB, as.threads = 4;
  data = as, data.address_space = 0, data.data = 1 * GiB;
  group.available = 8 * GiB, group.control_group = 2 * GiB;
  // The tightest bound depends on gathering. In MiB the control group leaves 2016 and the address
  // space 2998, so the group decides; halving for a stream brings the address space down to 1499,
  // and then it decides.
  all = as, all.available = 8 * GiB, all.control_group = 2 * GiB, all.address_space = 3 * GiB, all.data = 5 * GiB;
  // 40 - 32 - 10 is below zero: the limit must be 0, not an unsigned wrap to a huge number.
  tiny.address_space = 40 * MiB, tiny.in_use = 10 * MiB;
  // The threads' stacks do not fit, but a text too short for the threads
  // needs none of them.
  MemoryBounds short_only{};
  // 58 MiB remain before stacks, and 30 stacks need 240. Threads start at 3 MiB + 1, so texts of
  // up to 3 MiB still fit without them.
  short_only.address_space = 100 * MiB, short_only.in_use = 10 * MiB, short_only.thread_stack = 8 * MiB;
  short_only.threads = 30, short_only.threads_from = 3 * MiB + 1;
  MemoryBounds roomy = short_only;
  roomy.address_space = 1 * GiB;
  MemoryBounds tight = short_only;
  // Only 2 MiB remain, less than the 3 MiB that would do without threads, so the remainder is the
  // limit.
  tight.address_space = 44 * MiB;
  // A 64-bit count of characters: past 2^32 and 2^40 alike.
  MemoryBounds huge{};
  huge.available = std::uint64_t{3} << 40;
  const Case cases[] = {
      {"no bound", none, false, UINT64_MAX},
      {"free memory, a sixty-fourth kept back", free8, false, 8 * GiB - kBeside - 128 * MiB},
      {"free memory, at least 64 MiB kept back", free1, false, 1 * GiB - kBeside - 64 * MiB},
      {"address space less the threads' stacks and what is mapped", as, false,
       1 * GiB - kBeside - 10 * MiB - 4 * 8 * MiB},
      {"a stream's text held twice in address space", as, true, (1 * GiB - kBeside - 10 * MiB - 4 * 8 * MiB) / 2},
      {"data as address space", data, false, 1 * GiB - kBeside - 10 * MiB - 4 * 8 * MiB},
      {"a control group below the free memory", group, false, 2 * GiB - kBeside},
      {"a stream under the control group, once", group, true, 2 * GiB - kBeside},
      {"the smallest of all", all, false, 2 * GiB - kBeside},
      {"the smallest of all, a stream", all, true, (3 * GiB - kBeside - 10 * MiB - 4 * 8 * MiB) / 2},
      {"no room for the run itself", tiny, false, 0},
      {"no room for the threads: texts too short for them", short_only, false, 3 * MiB},
      {"room for the threads: the threads' limit", roomy, false, 1 * GiB - kBeside - 10 * MiB - 30 * 8 * MiB},
      {"no room for the threads, and less than a short text", tight, false, 2 * MiB},
      {"beyond 32 bits", huge, false, (std::uint64_t{3} << 40) - kBeside - (std::uint64_t{3} << 40) / 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextLimitFor(c.bounds, c.gathered), c.limit);
  }
}

// The control group's limit: the smallest along the path to the root, in
// either hierarchy; "max" and version 1's figure near 2^63 are no limit.
TEST(InputCheck, TheControlGroupsLimitIsTheSmallestOnItsPath) {
  // Stands in for the file system, so the result does not depend on the machine running the test.
  const std::map<std::string, std::string> files = {
      {"/sys/fs/cgroup/a/b/memory.max", "max\n"},
      {"/sys/fs/cgroup/a/memory.max", "2147483648\n"},
      {"/sys/fs/cgroup/memory.max", "8589934592\n"},
      {"/sys/fs/cgroup/c/memory.max", "1073741824\n"},
      {"/sys/fs/cgroup/memory/x/y/memory.limit_in_bytes", "536870912\n"},
      {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
      {"/sys/fs/cgroup/memory/z/memory.limit_in_bytes", "9223372036854771712\n"},
      {"/sys/fs/cgroup/memory/big/memory.limit_in_bytes", "6442450944\n"},
  };
  const auto read = [&files](const std::string& path) {
    const auto it = files.find(path);
    // A path not in the map reads as an empty string, which must count as no limit.
    return it == files.end() ? std::string() : it->second;
  };
  struct Case {
    std::string what, proc;
    // 0 means no limit was found, the same value MemoryBounds uses for an absent bound.
    std::uint64_t limit;
  };
  // For /a/b the group itself says "max", its parent 2 GiB and the root 8 GiB, so the parent's
  // figure wins. With both hierarchies, the 6 GiB of /big loses to those 2 GiB.
  const Case cases[] = {
      {"version 2, the parent's", "0::/a/b\n", 2147483648},
      {"version 2, at the root (a namespace)", "0::/\n", 8589934592},
      {"version 2, its own", "0::/c\n", 1073741824},
      {"version 1, its own", "4:memory:/x/y\n", 536870912},
      {"version 1, among other controllers", "5:cpu,memory,pids:/x/y\n", 536870912},
      {"version 1, none", "4:memory:/z\n", 0},
      {"a group whose files are not there", "4:memory:/process_api/abc\n", 0},
      {"both hierarchies: the smaller", "4:memory:/big\n0::/a/b\n", 2147483648},
      {"other controllers only", "3:cpuset:/\n1:cpu:/\n", 0},
      {"nothing", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ControlGroupMemoryLimit(c.proc, read), c.limit);
  }
}

TEST(InputCheck, OrderIsAWholeNumberFromTwoToTen) {
  for (const std::int64_t order : {2, 3, 9, 10}) {
    std::string err;
    EXPECT_TRUE(CheckOrder(order, &err)) << order;
  }
  // The values are spelled as 64-bit so that the list has one type and the shift by 40 does not
  // overflow an int.
  for (const std::int64_t order : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1},
                                   std::int64_t{11}, std::int64_t{1} << 40}) {
    std::string err;
    EXPECT_FALSE(CheckOrder(order, &err)) << order;
    EXPECT_EQ(err, "el orden del c\xC3\xB3" "digo debe ser un n\xC3\xBA" "mero entero de 2 a 10");
  }
}

// Groups are counted from the right, so the first may be short: the ten digits of 2147483647 start
// with a lone 2.
TEST(InputCheck, BigNumbersAreGroupedByThree) {
  EXPECT_EQ(GroupDigits(0), "0");
  EXPECT_EQ(GroupDigits(999), "999");
  EXPECT_EQ(GroupDigits(1000), "1 000");
  EXPECT_EQ(GroupDigits(2147483647), "2 147 483 647");
}

}  // namespace
}  // namespace tarnelo
