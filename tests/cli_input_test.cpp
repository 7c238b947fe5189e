// tarnelo-cli's readers in-process: ReadSymbols on a file (a memfd reached by
// its /proc path), on a file or a pipe as standard input, with the threads on
// and off, against a plain reference decoder; and the run as a whole where
// only a process shows it (standard input positioned past its file's end, the
// limit from the environment).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/input.h"
#include "cli/text_limit.h"
#include "cli/two_pass.h"
#include "command/encode_request.h"
#include "command/encoder.h"
#include "command/listings.h"
#include "command/source.h"
#include "command/input_check.h"
#include "text/cp1252.h"
#include "tests/cli_support.h"
#include "threads/parallel.h"

namespace tarnelo {
namespace {

// The pieces cli/input.cpp reads a long file in: 256 KiB, and in the one pass
// of a text that fits the limit 4 MiB shared among the threads, from 64 KiB
// to 256 KiB a piece.
constexpr std::size_t kPiece = std::size_t{256} << 10;
std::size_t OnePassPiece(int threads) {
  return std::clamp<std::size_t>((std::size_t{4} << 20) / static_cast<std::size_t>(threads), 64 << 10, kPiece);
}

// Past the length from which a file is read on the threads.
constexpr std::size_t kLong = kParallelMinText + (std::size_t{100} << 10);

struct Outcome {
  bool ok = false;
  std::string symbols;  // when ok
  std::string err;      // when not
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  if (o.ok)
    *os << "read, " << o.symbols.size() << " symbols";
  else
    *os << "refused: " << o.err;
}

// Where two outcomes' symbols first differ, for a failure's message.
std::string FirstDifference(const Outcome& a, const Outcome& b) {
  const auto [x, y] = std::mismatch(a.symbols.begin(), a.symbols.end(), b.symbols.begin(), b.symbols.end());
  return "first difference at symbol " + std::to_string(x - a.symbols.begin());
}

TextDoor Door(std::uint64_t max_length) {
  return TextDoor{"la prueba", max_length, true, {}};
}

// What Windows-1252 has at 0x80 to 0x9F; its five undefined bytes stand for
// the C1 controls of their own value.
constexpr char32_t kHighForms[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int Windows1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighForms[i] == cp) return 0x80 + i;
  return -1;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The input read whole, a byte at a time, its first fault in order: what any
// way of reading must give (a text within the limit).
Outcome Reference(std::string_view in, bool bytes) {
  Outcome r;
  r.symbols.reserve(in.size());
  std::size_t characters = 0;
  for (std::size_t at = 0; at < in.size();) {
    const auto lead = static_cast<unsigned char>(in[at]);
    // Bytes take every byte, 0 too; a text ends at no 0 but refuses it.
    if (lead == 0 && !bytes) {
      return {false, "", DescribeNulByte(at)};
    }
    if (bytes || lead < 0x80) {
      r.symbols += static_cast<char>(lead);
      ++at;
      ++characters;
      continue;
    }
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    char32_t cp = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length != 0 && at + length <= in.size();
    for (std::size_t i = 1; valid && i < length; ++i) {
      valid = IsContinuation(in[at + i]);
      cp = cp << 6 | (static_cast<unsigned char>(in[at + i]) & 0x3F);
    }
    valid = valid && !(length == 3 && cp < 0x800) && !(length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
            !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!valid) {
      return {false, "", DescribeConversionError({ConversionError::Kind::kInvalidUtf8, at, characters + 1, 0, {}})};
    }
    const int form = Windows1252Byte(cp);
    if (form < 0) {
      return {false, "",
              DescribeConversionError({ConversionError::Kind::kNoWindows1252Form, at, characters + 1, cp,
                                       std::string(in.substr(at, length))})};
    }
    r.symbols += static_cast<char>(form);
    at += length;
    ++characters;
  }
  r.ok = true;
  return r;
}

// Prose of one-, two- and three-byte characters, `size` bytes or a few more.
std::string Prose(std::size_t size, unsigned seed = 7) {
  static const std::vector<std::string> pieces = {"a", "e",  "o",    "s", "n", " ", " ", "á", "ñ", "Ü",
                                                  ",", "\n", "\r\n", "—", "“", "”", "€", "…", "ƒ"};
  std::mt19937 random(seed);
  std::geometric_distribution<std::size_t> pick(0.2);
  std::string text;
  text.reserve(size + 8);
  while (text.size() < size) text += pieces[std::min(pick(random), pieces.size() - 1)];
  return text;
}

// `text` with `sequence` at byte `at`; the characters it overwrites in part
// become 'x', so that the sequence is the only change of note.
std::string Inject(std::string text, std::size_t at, std::string_view sequence) {
  std::size_t begin = at;
  while (begin > 0 && IsContinuation(text[begin])) --begin;
  std::size_t end = std::min(text.size(), at + sequence.size());
  while (end < text.size() && IsContinuation(text[end])) ++end;
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(begin), text.begin() + static_cast<std::ptrdiff_t>(end), 'x');
  text.replace(at, std::min(sequence.size(), text.size() - at), sequence);
  return text;
}

// The faults, and characters that must read through, placed at a piece's
// boundary.
struct Sequence {
  const char* what;
  std::string bytes;
};
const std::vector<Sequence>& Sequences() {
  static const std::vector<Sequence> sequences = {
      {"a NUL byte", std::string(1, '\0')},
      {"a byte never in UTF-8", "\xFF"},
      {"a stray continuation byte", "\x80"},
      {"a two-byte character cut short", "\xC3"},
      {"a three-byte character cut short", "\xE2\x82"},
      {"a two-byte character with too many continuations", "\xC3\xB1\x80\x80\x80\x80\x80"},
      {"an overlong form", "\xE0\x80\xAF"},
      {"a valid two-byte character", "ñ"},
      {"a valid three-byte character", "€"},
      {"a three-byte character without a Windows-1252 form", "→"},
      {"an emoji", "😀"},
  };
  return sequences;
}

// Sets the worker threads for a scope, and back to one after.
class Threads {
 public:
  explicit Threads(int threads) { SetWorkerThreads(threads); }
  ~Threads() { SetWorkerThreads(1); }
  Threads(const Threads&) = delete;
  Threads& operator=(const Threads&) = delete;
};

// A file in memory, reached by a path of its own.
class MemFile {
 public:
  MemFile() : m_fd(memfd_create("tarnelo-input", MFD_CLOEXEC)) {}
  ~MemFile() {
    if (m_fd >= 0) close(m_fd);
  }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  void Fill(std::string_view content) {
    ASSERT_GE(m_fd, 0);
    ASSERT_EQ(ftruncate(m_fd, 0), 0);
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = pwrite(m_fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
      ASSERT_GT(n, 0) << std::strerror(errno);
      done += static_cast<std::size_t>(n);
    }
  }
  int fd() const { return m_fd; }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

 private:
  int m_fd;
};

// `fd` on standard input for a scope; the test's own is put back after.
class OnStdin {
 public:
  explicit OnStdin(int fd) : m_saved(dup(STDIN_FILENO)) { m_ok = dup2(fd, STDIN_FILENO) == STDIN_FILENO; }
  ~OnStdin() {
    if (m_saved >= 0) {
      dup2(m_saved, STDIN_FILENO);
      close(m_saved);
    } else {
      close(STDIN_FILENO);
    }
  }
  OnStdin(const OnStdin&) = delete;
  OnStdin& operator=(const OnStdin&) = delete;
  bool ok() const { return m_ok; }

 private:
  int m_saved;
  bool m_ok = false;
};

Outcome Read(const std::string& path, bool bytes, std::optional<InputDoors> doors = std::nullopt) {
  Outcome o;
  std::string err;
  o.ok = doors ? ReadSymbols(path, bytes, *doors, o.symbols, &err) : ReadSymbols(path, bytes, o.symbols, &err);
  if (o.ok)
    EXPECT_EQ(err, "");
  else
    o.symbols.clear();
  o.err = err;
  return o;
}

// Standard input from `fd` read from where it stands.
Outcome ReadStdin(int fd, bool bytes, std::optional<InputDoors> doors = std::nullopt) {
  const OnStdin in(fd);
  EXPECT_TRUE(in.ok());
  return Read("-", bytes, doors);
}

// A pipe on standard input, fed by a thread of its own in writes of the
// given sizes, one after another (0 ends the list; the last size repeats).
// With `one_read_each` the writer waits for each write to be read before the
// next, so that the reader's reads end exactly where the writes do (writes
// of up to PIPE_BUF bytes arrive whole).
Outcome ReadPipe(std::string_view content, bool bytes, const std::vector<std::size_t>& sizes,
                 bool one_read_each = false, std::optional<InputDoors> doors = std::nullopt) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << std::strerror(errno);
    return {};
  }
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::size_t at = 0;
    for (std::size_t w = 0; at < content.size() && !done; ++w) {
      if (one_read_each) {
        int waiting = 1;
        while (!done && ioctl(ends[1], FIONREAD, &waiting) == 0 && waiting > 0) poll(nullptr, 0, 1);
      }
      const std::size_t n = std::min(sizes[std::min(w, sizes.size() - 1)], content.size() - at);
      const ssize_t put = write(ends[1], content.data() + at, n);
      if (put <= 0) break;  // the reader stopped and closed its end
      at += static_cast<std::size_t>(put);
    }
    close(ends[1]);
  });
  Outcome o;
  {
    const OnStdin in(ends[0]);
    close(ends[0]);
    EXPECT_TRUE(in.ok());
    o = Read("-", bytes, doors);
    done = true;
  }  // the read end closes: a writer still writing gets EPIPE
  writer.join();
  return o;
}

class CliInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { SetWorkerThreads(1); }
};

// How a long file is read: the threads, and the limit of the door (a limit
// below the file's bytes takes the two passes, which count its characters
// before they make its buffer).
struct Way {
  const char* what;
  int threads;
  bool two_passes;
  std::size_t piece;
};

void PrintTo(const Way& way, std::ostream* os) {
  *os << way.what;
}

class PieceBoundaryTest : public CliInputTest, public ::testing::WithParamInterface<Way> {};

// Every sequence straddling (and just before and after) a piece's boundary
// and the file's end, in text mode and in bytes: the threaded read gives
// what the one-threaded one does, and both what the reference does: the same
// symbols, or the same message with the same byte and character positions.
TEST_P(PieceBoundaryTest, FaultsAndCharactersAtBoundariesReadAsInOnePass) {
  const Way way = GetParam();
  const std::string base = Prose(kLong);
  MemFile file;
  const TextDoor far = Door(UINT64_MAX / 4);
  const TextDoor low = Door(base.size() - 1);  // below the bytes, above the characters
  const InputDoors text_doors{way.two_passes ? low : far, far};
  const InputDoors bytes_doors{far, far};
  for (const std::size_t boundary : {3 * way.piece, base.size()}) {
    for (const Sequence& sequence : Sequences()) {
      for (std::size_t back = 0; back <= 5; ++back) {
        const std::size_t at = boundary - back;
        if (at + sequence.bytes.size() > base.size() && boundary != base.size()) continue;
        const std::string text = Inject(base, at, sequence.bytes).substr(0, base.size());
        SCOPED_TRACE(std::string(sequence.what) + " at " + std::to_string(boundary) + " - " + std::to_string(back));
        ASSERT_NO_FATAL_FAILURE(file.Fill(text));
        for (const bool bytes : {false, true}) {
          SCOPED_TRACE(bytes ? "bytes" : "text");
          const InputDoors& doors = bytes ? bytes_doors : text_doors;
          const Outcome expected = Reference(text, bytes);
          Outcome one;
          {
            const Threads threads(1);
            one = Read(file.Path(), bytes, doors);
          }
          const Threads threads(way.threads);
          const Outcome many = Read(file.Path(), bytes, doors);
          ASSERT_EQ(one, expected) << FirstDifference(one, expected);
          ASSERT_EQ(many, expected) << FirstDifference(many, expected);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, PieceBoundaryTest,
                         ::testing::Values(Way{"OnePass4Threads", 4, false, OnePassPiece(4)},
                                           Way{"OnePass20Threads", 20, false, OnePassPiece(20)},
                                           Way{"OnePass64Threads", 64, false, OnePassPiece(64)},
                                           Way{"TwoPasses4Threads", 4, true, kPiece},
                                           Way{"TwoPasses15Threads", 15, true, kPiece}),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

// The pieces' sizes aimed at above: 20 threads cut pieces of an odd size.
TEST(CliInputPieces, TheOnePassPiecesAreAsAimedAt) {
  EXPECT_EQ(OnePassPiece(4), kPiece);
  EXPECT_EQ(OnePassPiece(20), 209715u);
  EXPECT_EQ(OnePassPiece(64), std::size_t{64} << 10);
}

// The chunks cli/two_pass.cpp reads a file in, in both passes.
constexpr std::size_t kTwoPassChunk = std::size_t{128} << 10;

// What the two passes over `path` give: the first pass's message, or the
// tally and the encoded text of its code at `order`, written at offsets
// into a file (or, with `in_order`, into a file open for appending, as into
// a pipe).
struct TwoPassOutcome {
  bool ok = false;
  std::vector<std::pair<int, std::uint64_t>> tally;
  std::string encoded;
  std::string err;
  bool operator==(const TwoPassOutcome&) const = default;
};

void PrintTo(const TwoPassOutcome& o, std::ostream* os) {
  if (o.ok)
    *os << "read, " << o.tally.size() << " symbols, " << o.encoded.size() << " bytes encoded";
  else
    *os << "refused: " << o.err;
}

std::vector<std::pair<int, std::uint64_t>> Entries(const Source& source) {
  std::vector<std::pair<int, std::uint64_t>> entries;
  for (const Source::Entry& e : source.entries) entries.emplace_back(e.symbol, e.weight);
  return entries;
}

TwoPassOutcome ReadInTwoPasses(const std::string& path, bool bytes, bool in_order, int order = 3) {
  TwoPassOutcome o;
  const std::unique_ptr<TwoPassFile> file = TwoPassFile::Open(path, bytes);
  if (file == nullptr) {
    o.err = "not taken";
    return o;
  }
  Source tally;
  if (!file->Tally(&tally, &o.err)) return o;
  o.tally = Entries(tally);
  EncodeResult result;
  EXPECT_TRUE(EncodeSource(tally, order, MergedNodePlace::kBelowEqual, &result, &o.err)) << o.err;
  const CodeTableForEncoding table(result, file->Symbols());
  MemFile out;
  const int fd = in_order ? open(out.Path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : dup(out.fd());
  std::uint64_t length = 0;
  o.ok = file->Encode(table, fd, &length, &o.err);
  close(fd);
  std::string encoded(static_cast<std::size_t>(lseek(out.fd(), 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(out.fd(), encoded.data(), encoded.size(), 0), static_cast<ssize_t>(encoded.size()));
  EXPECT_EQ(length, encoded.size());
  o.encoded = std::move(encoded);
  return o;
}

// What the two passes must give for a text: the reference's message, or
// its tally and its code's encoded text as one request over the whole text
// makes them.
TwoPassOutcome ExpectedOfTwoPasses(std::string_view in, bool bytes, int order = 3) {
  const Outcome reference = Reference(in, bytes);
  TwoPassOutcome o;
  if (!reference.ok) {
    o.err = reference.err;
    return o;
  }
  o.ok = true;
  o.tally = Entries(TallyText(reference.symbols));
  EncodeResult result;
  // Bytes take their 0s; a text's request would end at the first.
  EXPECT_TRUE(bytes ? EncodeBytes(reference.symbols, order, MergedNodePlace::kBelowEqual, &result, &o.err)
                    : EncodeText(reference.symbols, order, &result, &o.err));
  AppendEncodedText(result, o.encoded);
  return o;
}

class TwoPassBoundaryTest : public CliInputTest, public ::testing::WithParamInterface<int> {};

// Every sequence straddling (and just before and after) a chunk's boundary
// and the file's end: the first pass refuses what one pass over the text
// refuses, with the same message and positions, and otherwise the two give
// the text's tally and encoded text, at offsets and in order.
TEST_P(TwoPassBoundaryTest, FaultsAndCharactersAtBoundariesReadAsInOnePass) {
  const Threads threads(GetParam());
  const std::string base = Prose(kLong, 5);
  MemFile file;
  for (const std::size_t boundary : {3 * kTwoPassChunk, base.size()}) {
    for (const Sequence& sequence : Sequences()) {
      for (std::size_t back = 0; back <= 5; ++back) {
        const std::size_t at = boundary - back;
        if (at + sequence.bytes.size() > base.size() && boundary != base.size()) continue;
        const std::string text = Inject(base, at, sequence.bytes).substr(0, base.size());
        SCOPED_TRACE(std::string(sequence.what) + " at " + std::to_string(boundary) + " - " + std::to_string(back));
        ASSERT_NO_FATAL_FAILURE(file.Fill(text));
        for (const bool bytes : {false, true}) {
          SCOPED_TRACE(bytes ? "bytes" : "text");
          const TwoPassOutcome expected = ExpectedOfTwoPasses(text, bytes);
          ASSERT_EQ(ReadInTwoPasses(file.Path(), bytes, false), expected);
          if (expected.ok) {
            ASSERT_EQ(ReadInTwoPasses(file.Path(), bytes, true), expected);
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, TwoPassBoundaryTest, ::testing::Values(1, 4, 15));

// A file of more chunks than the first pass keeps tallies for: chunks go in
// groups, whose ends are chunks' ends, and faults in later groups are placed
// in the whole text.
TEST_F(CliInputTest, TwoPassesOverGroupsOfChunksReadAsOnePass) {
  const std::string base = Prose(std::size_t{40} << 20, 13);
  MemFile file;
  const std::vector<std::pair<std::size_t, std::string>> cases = {
      {0, ""},
      {base.size() - 2, "€"},
      {37 * kTwoPassChunk - 1, "\xE2\x82"},
      {200 * kTwoPassChunk + 3, std::string(1, '\0')},
      {301 * kTwoPassChunk - 2, "→"},
  };
  for (const auto& [at, sequence] : cases) {
    SCOPED_TRACE(at);
    const std::string text = Inject(base, at, sequence).substr(0, base.size());
    ASSERT_NO_FATAL_FAILURE(file.Fill(text));
    for (const bool bytes : {false, true}) {
      const TwoPassOutcome expected = ExpectedOfTwoPasses(text, bytes, 7);
      for (const int n : {1, 15}) {
        SCOPED_TRACE(n);
        const Threads threads(n);
        EXPECT_EQ(ReadInTwoPasses(file.Path(), bytes, false, 7), expected);
        EXPECT_EQ(ReadInTwoPasses(file.Path(), bytes, true, 7), expected);
      }
    }
  }
}

// Standard input redirected from a file takes the two passes from where it
// stands, and is left at the file's end, as a read in one pass leaves it.
TEST_F(CliInputTest, TwoPassesOverStandardInputStartWhereItStands) {
  const std::string text = Prose(kLong, 17);
  MemFile file;
  ASSERT_NO_FATAL_FAILURE(file.Fill(text));
  const std::size_t start = 3 * kTwoPassChunk + 1;
  ASSERT_EQ(lseek(file.fd(), static_cast<off_t>(start), SEEK_SET), static_cast<off_t>(start));
  const OnStdin in(file.fd());
  ASSERT_TRUE(in.ok());
  const std::string rest = text.substr(start);
  for (const bool bytes : {false, true}) {
    ASSERT_EQ(lseek(file.fd(), static_cast<off_t>(start), SEEK_SET), static_cast<off_t>(start));
    EXPECT_EQ(ReadInTwoPasses("-", bytes, false), ExpectedOfTwoPasses(rest, bytes));
  }
  const std::unique_ptr<TwoPassFile> two = TwoPassFile::Open("-", true);
  ASSERT_NE(two, nullptr);
  Source tally;
  std::string err;
  ASSERT_TRUE(two->Tally(&tally, &err)) << err;
  two->LeaveAtEnd();
  EXPECT_EQ(lseek(file.fd(), 0, SEEK_CUR), static_cast<off_t>(text.size()));
  // Past its end nothing is left: the one-pass reader takes it.
  EXPECT_EQ(TwoPassFile::Open("-", true), nullptr);
}

// Many faults in one file: the first in the file is told, whichever piece
// finishes first; a NUL outranks a later conversion fault and not an
// earlier one.
TEST_F(CliInputTest, TheFirstOfManyFaultsIsTold) {
  const std::string base = Prose(kLong, 11);
  MemFile file;
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::string>> faults;
  };
  const std::vector<Case> cases = {
      {"an emoji, then a NUL in the same piece", {{kPiece + 10, "😀"}, {kPiece + 500, std::string(1, '\0')}}},
      {"a NUL, then an emoji in the same piece", {{kPiece + 10, std::string(1, '\0')}, {kPiece + 500, "😀"}}},
      {"a cut character just before a NUL", {{2 * kPiece - 1, std::string("\xC3\0", 2)}}},
      {"faults in every piece after the fifth", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = base;
    if (c.faults.empty()) {
      for (std::size_t at = kLong - 7; at > 5 * kPiece; at -= kPiece / 3) text = Inject(text, at, "\xFF");
      text = Inject(text, 5 * kPiece + 3, std::string(1, '\0'));
    }
    for (const auto& [at, sequence] : c.faults) text = Inject(text, at, sequence);
    ASSERT_NO_FATAL_FAILURE(file.Fill(text));
    for (const bool bytes : {false, true}) {
      const Outcome expected = Reference(text, bytes);
      // Bytes have no faults: they take the 0s and the rest as they are.
      ASSERT_EQ(expected.ok, bytes);
      for (const int n : {1, 4, 15}) {
        SCOPED_TRACE(n);
        const Threads threads(n);
        EXPECT_EQ(Read(file.Path(), bytes), expected);
      }
    }
  }
}

// One message spelled out, so that the reference's positions are the ones a
// user reads: byte and character both counted from 1.
TEST_F(CliInputTest, APositionIsTheByteAndTheCharacterFromOne) {
  MemFile file;
  std::string text = std::string(kLong, 'a');
  text.replace(0, 4, "ñ€");  // 5 bytes, 2 characters
  text.replace(kPiece - 1, 4, "😀");
  ASSERT_NO_FATAL_FAILURE(file.Fill(text));
  const std::string message = "el carácter «😀» (U+1F600), en la posición " + std::to_string(kPiece - 1 - 3 + 1) +
                              " (byte " + std::to_string(kPiece) + "), no tiene forma en Windows-1252";
  for (const int n : {1, 4}) {
    const Threads threads(n);
    EXPECT_EQ(Read(file.Path(), false).err, message);
  }
}

// A long file on standard input: read on the threads where it starts at its
// beginning, from where it stands otherwise, and as nothing past its end.
TEST_F(CliInputTest, AFileOnStandardInputIsReadFromWhereItStands) {
  std::string text = Prose(kLong, 3);
  text = Inject(text, kLong - 1000, "→");
  MemFile file;
  ASSERT_NO_FATAL_FAILURE(file.Fill(text));
  struct Case {
    const char* what;
    off_t position;
  };
  for (const Case& c :
       {Case{"at its start", 0}, Case{"at a character past a piece", kPiece + 1}, Case{"inside a character", -1},
        Case{"at its end", static_cast<off_t>(text.size())},
        Case{"past its end", static_cast<off_t>(text.size()) + 100}, Case{"far past its end", off_t{1} << 40}}) {
    SCOPED_TRACE(c.what);
    off_t position = c.position;
    if (position < 0) {
      position = static_cast<off_t>(kPiece);
      while (!IsContinuation(text[static_cast<std::size_t>(position)])) ++position;
    }
    const std::string_view rest = std::string_view(text).substr(
        std::min(text.size(), static_cast<std::size_t>(position)));
    for (const bool bytes : {false, true}) {
      SCOPED_TRACE(bytes ? "bytes" : "text");
      const Outcome expected = Reference(rest, bytes);
      for (const int n : {1, 4}) {
        SCOPED_TRACE(n);
        const Threads threads(n);
        ASSERT_EQ(lseek(file.fd(), position, SEEK_SET), position);
        EXPECT_EQ(ReadStdin(file.fd(), bytes), expected);
      }
    }
  }
}

// A pipe's reads end where its writes do: a character cut at every place
// between two reads reads whole, and a fault there is told where it is.
TEST_F(CliInputTest, APipeCutInsideACharacterReadsAsOnePass) {
  const std::string prefix = Prose(3000, 5);
  for (const Sequence& sequence : Sequences()) {
    SCOPED_TRACE(sequence.what);
    const std::string text = prefix + sequence.bytes + "fin ñ";
    for (std::size_t cut = 0; cut <= sequence.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      for (const bool bytes : {false, true}) {
        EXPECT_EQ(ReadPipe(text, bytes, {prefix.size() + cut, 1, 4096}, true), Reference(text, bytes));
      }
    }
  }
}

// A long stream in writes of odd sizes, with the threads on and off: the
// threads never take a stream, and a fault far in is placed as in a file.
TEST_F(CliInputTest, ALongPipeReadsAsAFileDoes) {
  const std::string text = Prose(kLong, 9);
  const std::string faulty = Inject(text, 3 * kPiece + 1, "\xE2\x82");
  const std::vector<std::size_t> sizes = {1, 3, 7, 4093, 65537, 13, 1 << 20, 100003};
  for (const std::string* t : {&text, &faulty}) {
    for (const bool bytes : {false, true}) {
      const Outcome expected = Reference(*t, bytes);
      for (const int n : {1, 4}) {
        SCOPED_TRACE(n);
        const Threads threads(n);
        const Outcome got = ReadPipe(*t, bytes, sizes);
        EXPECT_EQ(got, expected) << FirstDifference(got, expected);
      }
    }
  }
}

// Inputs that are not texts, or are empty.
TEST_F(CliInputTest, FoldersMissingFilesAndEmptyInputs) {
  char pattern[] = "/tmp/tarnelo-input-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  for (const bool bytes : {false, true}) {
    SCOPED_TRACE(bytes ? "bytes" : "text");
    EXPECT_EQ(Read(folder, bytes), (Outcome{false, "", "«" + folder + "» es una carpeta, no un archivo"}));
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    EXPECT_EQ(ReadStdin(dir, bytes), (Outcome{false, "", "la entrada estándar es una carpeta, no un archivo"}));
    close(dir);
    const std::string missing = folder + "/no-está";
    EXPECT_EQ(Read(missing, bytes),
              (Outcome{false, "", "no se puede abrir «" + missing + "»: el archivo o la carpeta no existe"}));

    MemFile empty;
    const Outcome nothing{true, "", ""};
    EXPECT_EQ(Read(empty.Path(), bytes), nothing);
    EXPECT_EQ(ReadStdin(empty.fd(), bytes), nothing);
    EXPECT_EQ(ReadPipe("", bytes, {1}), nothing);
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(ReadStdin(null, bytes), nothing);
    close(null);
    // A file the system says is empty and is not: read to its end.
    EXPECT_TRUE(Read("/proc/self/status", bytes).ok);
    EXPECT_NE(Read("/proc/self/status", bytes).symbols.find("Name:"), std::string::npos);
  }
  std::filesystem::remove_all(folder);
}

// A file open for writing only cannot be read: said with the reason.
TEST_F(CliInputTest, AnUnreadableStandardInputIsTold) {
  MemFile file;
  ASSERT_NO_FATAL_FAILURE(file.Fill(std::string(kLong, 'a')));
  const int write_only = open(file.Path().c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(write_only, 0);
  for (const int n : {1, 4}) {
    for (const bool bytes : {false, true}) {
      const Threads threads(n);
      EXPECT_EQ(ReadStdin(write_only, bytes),
                (Outcome{false, "", "no se puede leer la entrada estándar: el descriptor de archivo no es válido (¿está cerrado?)"}));
    }
  }
  close(write_only);
}

// The too-long refusal: a file's length is known before it is read, a
// stream's is not; each goes through its own door.
TEST_F(CliInputTest, TheLimitRefusesWhatIsLongerThroughItsOwnDoor) {
  const TextDoor file_door = Door(10);
  const TextDoor stream_door = Door(6);
  const InputDoors doors{file_door, stream_door};
  const auto too_long = [](const std::string& how_many, std::uint64_t limit) {
    return "el texto tiene " + how_many + " caracteres y la prueba codifica textos de hasta " + std::to_string(limit);
  };
  struct Case {
    const char* what;
    std::string text;
    bool bytes;
    Outcome file, pipe;
  };
  const std::vector<Case> cases = {
      {"at the file's limit", "abcdefghij", true, {true, "abcdefghij", ""}, {false, "", too_long("más de 6", 6)}},
      {"one past it, refused unread",
       "abcdefghijk",
       true,
       {false, "", too_long("11", 10)},
       {false, "", too_long("más de 6", 6)}},
      {"at the stream's limit", "abcdef", true, {true, "abcdef", ""}, {true, "abcdef", ""}},
      {"ten characters in thirty bytes",
       "€€€€€€€€€€",
       false,
       {true, std::string(10, '\x80'), ""},
       {false, "", too_long("más de 6", 6)}},
      // More bytes than the limit: the characters counted before any read.
      {"eleven characters in twenty-two bytes",
       "ñññññññññññ",
       false,
       {false, "", too_long("11", 10)},
       {false, "", too_long("más de 6", 6)}},
      {"more bytes than any ten characters take, unread",
       std::string(31, 'a'),
       false,
       {false, "", too_long("más de 10", 10)},
       {false, "", too_long("más de 6", 6)}},
      // A file too long is told so before a fault in it; a stream tells the
      // fault it meets before the limit.
      // A 0 of bytes is a symbol: the stream goes on to the limit.
      {"a NUL in a file too long in bytes",
       std::string("abc\0defghijklmnop", 17),
       true,
       {false, "", too_long("17", 10)},
       {false, "", too_long("más de 6", 6)}},
      {"a NUL in a file too long in characters",
       std::string("ab\0", 3) + "ññññññññññ",
       false,
       {false, "", too_long("13", 10)},
       {false, "", DescribeNulByte(2)}},
      {"invalid UTF-8 in a file of more bytes than the limit",
       "ab\xFFñññññññ",
       false,
       {false, "", DescribeConversionError({ConversionError::Kind::kInvalidUtf8, 2, 3, 0, {}})},
       {false, "", DescribeConversionError({ConversionError::Kind::kInvalidUtf8, 2, 3, 0, {}})}},
  };
  MemFile file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(file.Fill(c.text));
    EXPECT_EQ(Read(file.Path(), c.bytes, doors), c.file);
    ASSERT_EQ(lseek(file.fd(), 0, SEEK_SET), 0);
    EXPECT_EQ(ReadStdin(file.fd(), c.bytes, doors), c.file);
    EXPECT_EQ(ReadPipe(c.text, c.bytes, {1, 2, 3}, false, doors), c.pipe);
  }
}

// A long file past the limit in characters: counted before its buffer is
// made, and told with its length before any fault in it, on the threads as
// on one; a limit of its characters reads it.
TEST_F(CliInputTest, ALongFilePastTheLimitIsToldWithItsLengthOnEveryThreadCount) {
  const std::string text = Prose(kLong, 13);
  const Outcome expected = Reference(text, false);
  ASSERT_TRUE(expected.ok);
  const std::size_t characters = expected.symbols.size();
  // A NUL and a byte never in UTF-8 in place of ASCII: as many characters.
  std::string faulty = text;
  faulty[text.find(' ', 5)] = '\0';
  faulty[text.find(' ', 2 * kPiece)] = '\xFF';
  MemFile file;
  const TextDoor exact = Door(characters);
  const TextDoor short_by_one = Door(characters - 1);
  const std::string too_long = "el texto tiene " + GroupDigits(characters) +
                               " caracteres y la prueba codifica textos de hasta " + GroupDigits(characters - 1);
  for (const int n : {1, 4, 15}) {
    SCOPED_TRACE(n);
    const Threads threads(n);
    ASSERT_NO_FATAL_FAILURE(file.Fill(text));
    EXPECT_EQ(Read(file.Path(), false, InputDoors{exact, exact}), expected);
    EXPECT_EQ(Read(file.Path(), false, InputDoors{short_by_one, short_by_one}).err, too_long);
    ASSERT_NO_FATAL_FAILURE(file.Fill(faulty));
    EXPECT_EQ(Read(file.Path(), false, InputDoors{short_by_one, short_by_one}).err, too_long);
    EXPECT_EQ(Read(file.Path(), false, InputDoors{exact, exact}), Reference(faulty, false));
  }
}

// A file far longer than any machine holds is refused unread, in no time and
// no memory: the machine's door, with its length.
TEST_F(CliInputTest, AHugeFileIsRefusedUnread) {
  MemFile file;
  const std::uint64_t size = std::uint64_t{1} << 50;
  ASSERT_EQ(ftruncate(file.fd(), static_cast<off_t>(size)), 0);
  for (const int n : {1, 4}) {
    const Threads threads(n);
    const Outcome got = Read(file.Path(), true);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.err.rfind("el texto tiene " + GroupDigits(size) + " caracteres y tarnelo-cli codifica", 0), 0u)
        << got.err;
    EXPECT_EQ(Read(file.Path(), false).err.rfind("el texto tiene más de ", 0), 0u);
  }
}

// tarnelo-cli with `args`, standard input from `path` positioned at
// `position`, and its environment plus `env`: its exit status, output and
// errors.
using tarnelo::testing::CliRun;

CliRun RunCli(const std::vector<std::string>& args, const std::string& path, off_t position,
              const std::vector<std::string>& env = {}) {
  char pattern[] = "/tmp/tarnelo-input-run-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  const std::string dir = pattern;
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(path.c_str(), O_RDONLY);
    if (in < 0 || lseek(in, position, SEEK_SET) != position || dup2(in, STDIN_FILENO) < 0) _exit(125);
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(125);
    for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> argv{const_cast<char*>(TARNELO_CLI)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TARNELO_CLI, argv.data());
    _exit(126);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  CliRun run{testing::ExitStatus(raw), testing::Slurp(dir + "/out"), testing::Slurp(dir + "/err")};
  std::filesystem::remove_all(dir);
  return run;
}

using CliProcessTest = tarnelo::testing::CliFixture;

// Standard input positioned past the end of its file holds the empty text:
// every mode that reads a text takes it as an empty file.
TEST_F(CliProcessTest, StandardInputPastItsFilesEndIsTheEmptyText) {
  const std::string small = File("small.txt", "año\n");
  const std::string empty = File("empty.txt", "");
  const CliRun json = RunCli({"--json"}, File("abra.txt", "abracadabra"), 0);
  ASSERT_EQ(json.status, 0);
  const std::string code = File("code.json", json.out);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"--bytes"},
                                             {"--json", "--bytes"},
                                             {"--tally"},
                                             {"--tally", "--bytes"},
                                             {"--code", code},
                                             {"--code", code, "--decode"},
                                             {"--code", code, "--decode", "--bytes"}}) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const CliRun reference = RunCli(args, empty, 0);
    EXPECT_EQ(reference.status, 0) << reference.err;
    for (const off_t position : {off_t{5}, off_t{100}, off_t{1} << 40}) {
      SCOPED_TRACE(position);
      const CliRun run = RunCli(args, small, position);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, reference.out);
    }
  }
}

// TARNELO_CLI_MAX_TEXT lowers the limit when it is a count of characters,
// and says so when it refuses a text; a higher one never raises it; any
// other value is wrong usage, named with the variable and shown escaped.
TEST_F(CliProcessTest, TheLimitFromTheEnvironmentIsACountOrWrongUsage) {
  const std::string six = File("six.txt", "abcdef");
  const auto refused = [](const std::string& limit) {
    return "tarnelo-cli: el texto tiene 6 caracteres y tarnelo-cli codifica textos de hasta " + limit +
           " caracteres, el límite que pone TARNELO_CLI_MAX_TEXT\n";
  };
  const std::string range = "debe ser un número entero de 0 a 18 446 744 073 709 551 615";
  const auto not_a_count = [&](const std::string& shown) {
    return "tarnelo-cli: TARNELO_CLI_MAX_TEXT=«" + shown + "» no es un número de caracteres: " + range +
           "\nPruebe «tarnelo-cli --help» para más información.\n";
  };
  struct Case {
    std::string setting;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"5", 1, refused("5")},
      {"0", 1, refused("0")},
      {"6", 0, ""},
      {"18446744073709551615", 0, ""},
      {"", 2, not_a_count("")},
      {"abc", 2, not_a_count("abc")},
      {"3x", 2, not_a_count("3x")},
      {"-1", 2, not_a_count("-1")},
      {" 5", 2, not_a_count(" 5")},
      {"5 ", 2, not_a_count("5 ")},
      {"+5", 2, not_a_count("+5")},
      {"0x5", 2, not_a_count("0x5")},
      {"5\n", 2, not_a_count("5\\x0A")},
      {"\x1b[31m5", 2, not_a_count("\\x1B[31m5")},
      {"18446744073709551616", 2,
       "tarnelo-cli: TARNELO_CLI_MAX_TEXT=«18446744073709551616» pasa del mayor número de caracteres que se puede "
       "dar, 18 446 744 073 709 551 615\nPruebe «tarnelo-cli --help» para más información.\n"},
      {"99999999999999999999999999", 2,
       "tarnelo-cli: TARNELO_CLI_MAX_TEXT=«99999999999999999999999999» pasa del mayor número de caracteres que se "
       "puede dar, 18 446 744 073 709 551 615\nPruebe «tarnelo-cli --help» para más información.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("«" + c.setting + "»");
    const CliRun run = RunCli({"--bytes", six}, "/dev/null", 0, {"TARNELO_CLI_MAX_TEXT=" + c.setting});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
    }
  }
  // --help and --version read no text: the variable is not looked at.
  for (const char* mode : {"--help", "--version"}) {
    const CliRun run = RunCli({mode}, "/dev/null", 0, {"TARNELO_CLI_MAX_TEXT=abc"});
    EXPECT_EQ(run.status, 0) << mode;
  }
}

}  // namespace
}  // namespace tarnelo
