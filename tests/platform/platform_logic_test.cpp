// The layer's logic: number texts, box text conversion, display breaks,
// the recent-file list, the command line and file saving.
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/box_text.h"
#include "platform/command_line.h"
#include "platform/display_lines.h"
#include "platform/file_store.h"
#include "platform/number_text.h"
#include "platform/recent_file_list.h"
#include "platform/long_words.h"
#include "tests/folder_listing.h"

namespace tarnelo {
namespace {

TEST(NumberText, FloatsHaveSixSignificantDigitsAndAPoint) {
  // The cases cover the ways a text can come out: 2.0403736 is rounded to 2.04037, 1 and 6.5 carry
  // no trailing zeros, and 1234567 has seven digits before the point, so it takes an exponent.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"}, {2.0403736f, "2.04037"}, {2.0909092f, "2.09091"}, {1.0f, "1"},
      {6.5f, "6.5"}, {1234567.0f, "1.23457e+06"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatFloat(value), text);
}

TEST(NumberText, IntegersParseWholeBoxesOnly) {
  // Spaces around a number and a sign are accepted, but a box of spaces alone is not a number.
  // 99999999999 is all digits and still refused, because it is beyond the 2147483647 an int32 can
  // hold.
  const std::pair<const char*, bool> cases[] = {
      {"2", true}, {" 10 ", true}, {"+3", true}, {"-1", true}, {"", false}, {" ", false},
      {"dos", false}, {"2.5", false}, {"3x", false}, {"99999999999", false}};
  for (const auto& [text, ok] : cases) {
    SCOPED_TRACE(text);
    // 77 is none of the numbers in the cases, so finding it afterwards shows that nothing was
    // stored.
    std::int32_t value = 77;
    EXPECT_EQ(ParseInt(text, value), ok);
    if (!ok) {
      EXPECT_EQ(value, 77);  // a refusal leaves the value alone
    }
  }
}

TEST(NumberText, FloatsRoundTripWhatTheyShow) {
  float value = 0.0f;
  // The texts are compared, not the floats: 2.0403736 shown as "2.04037" reads back as a slightly
  // different float, and what has to hold is that it shows the same again.
  ASSERT_TRUE(ParseFloat(FormatFloat(2.0403736f), value));
  EXPECT_EQ(FormatFloat(value), "2.04037");
  // A decimal comma refuses the whole text; it is not read as 2 with the rest ignored.
  EXPECT_FALSE(ParseFloat("2,5", value));
  EXPECT_FALSE(ParseFloat("nan", value));
}

TEST(BoxText, LineBreaksBecomeCrLfAndBack) {
  // The input mixes both kinds of break: the lone line feed gains a carriage return, and the pair
  // already there must not become "\r\r\n".
  const BoxToFormResult result = BoxTextToForm("aa\nb\r\nc");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.form_text, "aa\r\nb\r\nc");
  EXPECT_EQ(FormTextToBox("aa\r\nb"), "aa\nb");
}

TEST(BoxText, ConvertsToWindows1252AndNamesTheCharacterItLacks) {
  const BoxToFormResult good = BoxTextToForm("a\xC3\xB1\xE2\x82\xAC");  // "añ€"
  ASSERT_TRUE(good.ok);
  // Six bytes of UTF-8 become three: ñ goes from two bytes to F1 and the euro sign from three to
  // 80. The next check takes them back the same way.
  EXPECT_EQ(good.form_text, "a\xF1\x80");
  EXPECT_EQ(FormTextToBox("a\xF1\x80"), "a\xC3\xB1\xE2\x82\xAC");

  const BoxToFormResult bad = BoxTextToForm("x\ny\xCE\xB1");  // Greek alpha, 4th character
  ASSERT_FALSE(bad.ok);
  // The index counts characters from 0, with the line feed as one: x, line feed, y, then alpha at
  // 3. The message counts from 1 and so says 4.
  EXPECT_EQ(bad.char_index, 3u);
  EXPECT_NE(bad.message.find("\xCE\xB1"), std::string::npos) << bad.message;
  // As the window says it: a sentence, with the position and no byte offset.
  EXPECT_EQ(bad.message, "El car\xC3\xA1" "cter \xC2\xAB\xCE\xB1\xC2\xBB (U+03B1), en la posici\xC3\xB3n 4, no tiene forma en "
                         "Windows-1252.");
}

TEST(LongWords, OnlyAWordLongerThanTheBoundWrapsByCharacter) {
  const std::string bound(kCharWrapWordLength, 'x');
  // Ends up with exactly the bound in characters but twice that in bytes, so a count of bytes
  // would wrongly report it as too long. One more ñ passes the bound.
  std::string accented;
  for (std::size_t i = 0; i < kCharWrapWordLength; ++i) accented += "\xC3\xB1";  // counted as characters
  const struct {
    std::string paragraph;
    bool by_character;
  } cases[] = {
      {"", false},
      {bound, false},
      {bound + "x", true},
      {"a " + bound + " b " + bound, false},
      {"a b " + bound + "x c", true},
      {accented, false},
      {accented + "\xC3\xB1", true},
  };
  for (const auto& c : cases) {
    // The size stands in for the text in a failure message, since the paragraphs are as long as
    // the bound or longer.
    SCOPED_TRACE(c.paragraph.size());
    EXPECT_EQ(WrapsByCharacter(c.paragraph), c.by_character);
  }
}

// Every character one unit wide: a line of width 10 holds ten characters.
struct UnitWidths {
  // Indexed by byte, not by character: the lead byte carries the width of the whole character and
  // the bytes after it add 0, so a two-byte ñ measures 1.
  int width[256];
  UnitWidths() {
    for (int& w : width) w = 1;
    for (int byte = 0x80; byte < 0xC0; ++byte) width[byte] = 0;  // inside a UTF-8 character
  }
};

TEST(DisplayLines, BreakAtTheLastSpaceThatKeepsTheWordsWithinTheLine) {
  struct Case {
    std::string text;
    long long width;
    // Byte offsets at which the lines begin. The first is 0 even for an empty text, which still
    // has one line.
    std::vector<std::size_t> starts;
  };
  // Traced for "012345678901234 123456" at width 10: ten digits fill the first line, so the next
  // starts at 10. There "01234 1234" is full and the following 5 does not fit, so the break goes
  // back to just after the space, at 16.
  const Case cases[] = {
      {"", 10, {0}},
      {"1 01 000", 10, {0}},
      {" 1 01 000 1 0010", 10, {0, 10}},  // " 1 01 000 " and its space hangs
      {"0123456789 0", 10, {0, 11}},       // a full line, then the next word
      {"01234 56789", 10, {0, 6}},
      {"012345678901234 123456", 10, {0, 10, 16}},  // a word wider than the line, broken by character
      {" 1 012345678901 2", 10, {0, 3, 13}},    // the line it ends on goes on: "01 2"
      {"ab\ncd ef", 10, {0, 3}},                // a line feed ends a line
      {"\xC3\xB1\xC3\xB1\xC3\xB1 \xC3\xB1\xC3\xB1", 4, {0, 7}},  // characters, not bytes
      {"1 2 3", 0, {0}},                                        // no width: one line
  };
  const UnitWidths unit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BreakLines(c.text, unit.width, c.width), c.starts);
  }
}

TEST(DisplayLines, WiderCharactersTakeMoreOfTheLine) {
  UnitWidths widths;
  widths.width[static_cast<unsigned char>(' ')] = 1;
  widths.width[static_cast<unsigned char>('0')] = 3;
  // "000 " is 10 wide; "000 0" would be 13.
  EXPECT_EQ(BreakLines("000 000 000", widths.width, 12), (std::vector<std::size_t>{0, 4, 8}));
  // Two words with their spaces measure 20 and the next digit would make 23, so the break falls at
  // 8. The nine units left fit on the second line.
  EXPECT_EQ(BreakLines("000 000 000", widths.width, 21), (std::vector<std::size_t>{0, 8}));
}

// The greedy fill one character at a time, as plainly as it can be said.
std::vector<std::size_t> GreedyLines(const std::string& text, const int (&width)[256], long long line_width) {
  std::vector<std::size_t> starts{0};
  std::size_t start = 0;
  while (start < text.size()) {
    // Restarts for each line, as does the last space seen: a word carried over to the next line is
    // measured again from its first character.
    long long used = 0;
    std::size_t end = start;  // the line is [start, end)
    std::size_t after_space = start;
    for (; end < text.size(); ++end) {
      const auto c = static_cast<unsigned char>(text[end]);
      // A space never breaks a line, so it may hang past the edge. The test end > start lets a
      // character wider than the line have a line to itself; without it start would stop advancing
      // and the outer loop would not end.
      if (c != ' ' && used + width[c] > line_width && end > start) break;
      used += width[c];
      if (c == ' ') after_space = end + 1;
    }
    // Everything left fits, so this was the last line. Leaving here also keeps a space at the very
    // end from starting an empty line.
    if (end == text.size()) break;
    // With no space on the line, after_space still equals start and the word is cut at the
    // character that did not fit.
    start = after_space > start ? after_space : end;
    starts.push_back(start);
  }
  return starts;
}

// Encoded texts are taken sixteen bytes at a time where they can be; the
// lines come out as the plain fill makes them, for widths with even digits
// and without.
TEST(DisplayLines, LongDigitTextsBreakAsThePlainFill) {
  std::string text;
  unsigned seed = 7;
  for (int word = 0; word < 20000; ++word) {
    // Unsigned arithmetic wraps around by definition, so the fixed seed gives the same text on
    // every run and a failure can be repeated.
    seed = seed * 1103515245u + 12345u;
    text += ' ';
    // Every 500th word, beginning with the first, has 1 to 300 digits and the others 1 to 9, so
    // the text meets both breaks at spaces and breaks inside a word.
    const unsigned length = 1 + (seed >> 16) % (word % 500 == 0 ? 300 : 9);  // now and then wider than a line
    for (unsigned i = 0; i < length; ++i) text += static_cast<char>('0' + (seed >> (i % 16)) % 10);
  }
  UnitWidths even;
  for (char d = '0'; d <= '9'; ++d) even.width[static_cast<unsigned char>(d)] = 7000;
  even.width[static_cast<unsigned char>(' ')] = 3500;
  UnitWidths uneven = even;
  // One narrower digit means that the width of a run of digits no longer follows from how many
  // there are.
  uneven.width[static_cast<unsigned char>('1')] = 5000;
  // At 7000 a digit, 70000 is exactly ten digits: the tenth must still fit, since a line may be as
  // wide as the limit. The other widths are not whole multiples of a digit.
  for (const long long line_width : {70000LL, 640 * 1024LL, 641 * 1024LL - 512}) {
    SCOPED_TRACE(line_width);
    EXPECT_EQ(BreakLines(text, even.width, line_width), GreedyLines(text, even.width, line_width));
    EXPECT_EQ(BreakLines(text, uneven.width, line_width), GreedyLines(text, uneven.width, line_width));
  }
}

TEST(RecentFileList, KeepsFourNewestFirstEachOnce) {
  RecentFileList list(4);
  // "/e" pushes out "/a", the oldest of five. Adding "/c" again moves it to the front without a
  // second entry, which leaves c, e, d, b.
  for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/c"}) list.Add(path);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
  // Positions count from 0 at the newest, so this takes out "/e".
  list.Remove(1);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c", "/d", "/b"}));
}

TEST(RecentFileList, ChangesAreReplayedOnTopOfWhatAnotherWindowSaved) {
  RecentFileList mine(4);
  mine.Load({"/a", "/b"});
  mine.Add("/c");
  // The list is c, a, b at this point, so position 2 is the oldest entry.
  mine.Remove(2);  // "/b"
  mine.Add("/a");
  // Meanwhile another window saved its own list.
  mine.Rebase({"/x", "/b", "/y", "/z"});
  // Replayed on x, b, y, z: "/c" goes in front, "/b" is taken out although the other window had
  // it, and "/a" goes in front of "/c". Only four places exist, so "/z" is not in the result.
  EXPECT_EQ(mine.Entries(), (std::vector<std::string>{"/a", "/c", "/x", "/y"}));
  // Until it is saved, a second rebase replays the same changes.
  mine.Rebase({"/w"});
  EXPECT_EQ(mine.Entries(), (std::vector<std::string>{"/a", "/c", "/w"}));
  // Forgets the recorded changes, so the next rebase takes the other list exactly as it is.
  mine.MarkSaved();
  mine.Rebase({"/v"});
  EXPECT_EQ(mine.Entries(), std::vector<std::string>{"/v"});
}

TEST(CommandLine, ArgumentsKeepTheirBytesAndLoseGtksOptions) {
  // wx dropped the name that is not UTF-8; GTK took --display and its value.
  const std::vector<std::string> raw{"tarnelo", "--display", ":7", "latin\xE9.txt", "b.txt"};
  // Neither list will do alone: this one has lost a file name, and the raw one still holds the
  // option and value that GTK took. The result follows the raw order and bytes.
  const std::vector<std::string> converted{"tarnelo", "b.txt"};
  EXPECT_EQ(ReconcileArguments(raw, converted),
            (std::vector<std::string>{"tarnelo", "latin\xE9.txt", "b.txt"}));
  // With nothing dropped or taken, the arguments come back unchanged.
  EXPECT_EQ(ReconcileArguments({"tarnelo", "a.txt"}, {"tarnelo", "a.txt"}),
            (std::vector<std::string>{"tarnelo", "a.txt"}));
}

TEST(CommandLine, NoArgumentIsNewAndTheFirstFileIsOpened) {
  CCommandLineInfo none;
  // Holds before any argument is parsed: a new document is the starting state, and a file name
  // changes it to opening.
  EXPECT_EQ(none.m_nShellCommand, CCommandLineInfo::FileNew);
  CCommandLineInfo file;
  // The option is passed over without being taken for a file, and the second name does not replace
  // the first.
  for (const char* arg : {"--sync", "texto.txt", "otro.txt"}) file.ParseParam(arg);
  EXPECT_EQ(file.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(file.m_strFileName, "texto.txt");
  CCommandLineInfo dashed;
  for (const char* arg : {"--", "-raro.txt"}) dashed.ParseParam(arg);
  EXPECT_EQ(dashed.m_strFileName, "-raro.txt");
}

TEST(CommandLine, FilesAfterTheFirstAreNotOpenedAndAddressesAreTheirPaths) {
  CCommandLineInfo info;
  // Percent codes are decoded to bytes: %20 gives a space, and %C3%B1 the two bytes of ñ.
  for (const char* arg : {"file:///tmp/con%20espacio%C3%B1.txt", "b.txt", "--", "file:///c"}) info.ParseParam(arg);
  EXPECT_EQ(info.m_strFileName, "/tmp/con espacio\xC3\xB1.txt");
  // After "--" an argument is a name as it is, an address's look and all.
  EXPECT_EQ(info.m_notOpened, (std::vector<std::string>{"b.txt", "file:///c"}));
  EXPECT_EQ(NotOpenedText({"b.txt"}), "Se abre un solo documento a la vez: no se abre «b.txt».");
  // The wording follows the number of names: one takes "abre", several take "abren", with commas
  // between them and "ni" before the last.
  EXPECT_EQ(NotOpenedText({"a", "b", "c"}), "Se abre un solo documento a la vez: no se abren «a», «b» ni «c».");
}

TEST(CommandLine, LocalFileAddressesGiveTheirPathsAndOthersAreRefused) {
  struct Case {
    const char* address;
    const char* path;  // nullptr: refused
  };
  // The host may be empty or localhost in upper or lower case, and it is compared whole, so
  // localhost.example is another machine. A percent code needs two hex digits, and %00 is refused
  // because a zero byte would end the path early in system calls.
  const Case cases[] = {
      {"file:///tmp/a.txt", "/tmp/a.txt"},
      {"FILE:///tmp/a.txt", "/tmp/a.txt"},
      {"file://localhost/tmp/a.txt", "/tmp/a.txt"},
      {"file://LocalHost/tmp/a.txt", "/tmp/a.txt"},
      {"file:/tmp/a.txt", "/tmp/a.txt"},
      {"file:///tmp/50%25%20x.txt", "/tmp/50% x.txt"},
      {"file:///tmp/latin%e9.txt", "/tmp/latin\xE9.txt"},  // a byte that is not UTF-8 kept
      {"file:///tmp/a%2Fb", "/tmp/a/b"},
      {"file://otro/tmp/a.txt", nullptr},
      {"file://localhost.example/tmp/a.txt", nullptr},
      {"file://localhost", nullptr},
      {"file:///tmp/a%2", nullptr},
      {"file:///tmp/a%zz", nullptr},
      {"file:///tmp/a%00b", nullptr},
      {"http://example.org/a.txt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Being an address and being one that can be opened are separate questions: the refused cases
    // pass here too, so they get an error and are not looked up as file names.
    EXPECT_TRUE(IsAddress(c.address));
    std::string path = "unchanged";
    std::string err;
    const bool ok = PathOfFileAddress(c.address, &path, &err);
    EXPECT_EQ(ok, c.path != nullptr) << err;
    if (c.path != nullptr) {
      EXPECT_EQ(path, c.path);
    } else {
      EXPECT_NE(err.find(c.address), std::string::npos) << err;
    }
  }
  for (const char* name : {"a.txt", "notas:1.txt", "file:x", "-", "/tmp/file:///x", "3d://x"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsAddress(name));
  }
}

TEST(CommandLine, OnlyGtksOptionsFilesAndAddressesOfThisMachineAreRightUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* fault;  // a piece of the message; nullptr: right usage
  };
  // An option with a value takes it after "=" or as the next argument, so "--display" at the end
  // lacks one. Names are matched whole, which refuses "--displays", and "--g-fatal-warnings" takes
  // no value, which refuses "=1". A lone "-" counts as a file name.
  const Case cases[] = {
      {{}, nullptr},
      {{"a.txt", "b.txt"}, nullptr},
      {{"--display", ":3", "a.txt"}, nullptr},
      {{"--display=:3", "--class=X", "--name", "n", "--gtk-module", "m", "--g-fatal-warnings"}, nullptr},
      {{"--gtk-debug=misc", "--gdk-debug", "events", "--gtk-no-debug=x", "--gdk-no-debug=x", "--sync"}, nullptr},
      {{"file:///tmp/a.txt"}, nullptr},
      {{"-"}, nullptr},
      {{"--", "--bogus", "-x", "http://x/y"}, nullptr},
      {{"--bogus"}, "opción desconocida: «--bogus»"},
      {{"a.txt", "-x"}, "opción desconocida: «-x»"},
      {{"--g-fatal-warnings=1"}, "opción desconocida: «--g-fatal-warnings=1»"},
      {{"--displays=:3"}, "opción desconocida: «--displays=:3»"},
      {{"--display"}, "a la opción «--display» le falta su valor"},
      {{"http://example.org/a.txt"}, "solo se abren archivos"},
      {{"file://otro/a.txt"}, "otro equipo"},
  };
  for (const Case& c : cases) {
    // The program's name comes first, as in argv, and is not judged as an argument.
    std::vector<std::string> args{"tarnelo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.size() > 1 ? args[1] : "(none)");
    std::string err;
    EXPECT_EQ(CheckDesktopArguments(args, &err), c.fault == nullptr) << err;
    if (c.fault != nullptr) {
      EXPECT_NE(err.find(c.fault), std::string::npos) << err;
    }
  }
}

using testing::ListFolder;

TEST(FilePaths, NamesThatAreNotUtf8AreShownReadablyAndKeptWhole) {
  // The stray byte E9 is shown as U+FFFD, the replacement character, whose UTF-8 form is EF BF BD.
  // The result is for reading; it no longer names the file.
  EXPECT_EQ(DisplayPath("/tmp/latin\xE9.txt"), "/tmp/latin\xEF\xBF\xBD.txt");
  EXPECT_EQ(DisplayPath("/tmp/ni\xC3\xB1o.txt"), "/tmp/ni\xC3\xB1o.txt");
  // UTF-8 does not allow surrogates, so none of the three bytes belongs to a valid character and
  // each is replaced separately.
  EXPECT_EQ(DisplayPath("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  // The path is tidied as text, without "." and doubled slashes, and the byte that is not UTF-8
  // stays because this path is used to reach the file.
  EXPECT_EQ(AbsolutePath("/a/./b//c\xE9"), "/a/b/c\xE9");
  EXPECT_EQ(AbsolutePath("/"), "/");
  EXPECT_EQ(AbsolutePath("/a/b/"), "/a/b/");
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(AbsolutePath("./x.txt"), std::string(cwd) + "/x.txt");
}

// Gives each test an empty folder of its own and removes it afterwards, along with any fault hook
// the test set.
class FileStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's. It makes the folder with mode 0700, which shuts out other users until OpenToEveryone is
    // called.
    char pattern[] = "/tmp/tarnelo-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The hook outlives the test that set it. Clearing it here covers a test that stopped early at
    // a failed ASSERT, whose hook would otherwise fail the saves of later tests and might refer to
    // variables that are gone.
    SetFileFaultHook({});
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static std::string Read(const std::string& path) {
    std::string contents, error;
    EXPECT_TRUE(ReadWholeFile(path, &contents, &error)) << error;
    return contents;
  }
  // Writes directly and not through SaveFile, so the starting contents do not depend on the code
  // being tested. The stream is a temporary, closed by the end of the statement.
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static struct stat Stat(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
  }
  // Uses lstat, which looks at the link itself; Stat follows links and would describe the target.
  static bool IsLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  }

  // Runs `work` as a user without privileges ("nobody"): in a child process
  // when the tests run as root, here otherwise. True when it returned true.
  static bool AsNormalUser(const std::function<bool()>& work) {
    if (::geteuid() != 0) return work();
    // A child process gives up its privileges for good while the parent stays root. Changes the
    // work makes to variables are lost with the child; what comes back is the exit status and
    // whatever it did to the files.
    const pid_t child = ::fork();
    if (child == 0) {
      // The order matters: groups first, then the group id, and the user id last, because a
      // process that is no longer root may not change the other two.
      const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                           ::setresuid(65534, 65534, 65534) == 0;
      ::_exit(dropped && work() ? 0 : 1);
    }
    int status = 0;
    // A failed fork or a child killed by a signal also gives false, so a crash is not taken for
    // success.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }
  // Lets a user without privileges work in the test's folder.
  void OpenToEveryone() { ASSERT_EQ(::chmod(dir.c_str(), 0777), 0); }

  std::string dir;
};

TEST_F(FileStore, SaveThroughALinkWritesItsTargetAndKeepsTheLink) {
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
  Write(dir + "/sub/real.txt", "antes");
  // A relative link to a link to the file.
  ASSERT_EQ(::symlink("sub/real.txt", (dir + "/one.txt").c_str()), 0);
  // The save has to follow two.txt to one.txt to sub/real.txt. Each relative target is resolved
  // from the folder of its link, not from the current directory.
  ASSERT_EQ(::symlink("one.txt", (dir + "/two.txt").c_str()), 0);
  ASSERT_EQ(::chmod((dir + "/sub/real.txt").c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(SaveFile(dir + "/two.txt", "después", FilePermissions::kKeep, &error)) << error;
  EXPECT_TRUE(IsLink(dir + "/two.txt"));
  EXPECT_TRUE(IsLink(dir + "/one.txt"));
  EXPECT_EQ(Read(dir + "/sub/real.txt"), "después");
  EXPECT_EQ(Stat(dir + "/sub/real.txt").st_mode & 07777, 0640u);
  // The exact listing also shows that no temporary file stays beside the target.
  EXPECT_EQ(ListFolder(dir + "/sub"), std::vector<std::string>{"real.txt"});

  // A link to a file not there yet makes it.
  ASSERT_EQ(::symlink("sub/nuevo.txt", (dir + "/dangling.txt").c_str()), 0);
  ASSERT_TRUE(SaveFile(dir + "/dangling.txt", "nuevo", FilePermissions::kKeep, &error)) << error;
  EXPECT_TRUE(IsLink(dir + "/dangling.txt"));
  EXPECT_EQ(Read(dir + "/sub/nuevo.txt"), "nuevo");

  // A loop of links is refused, and changes nothing.
  ASSERT_EQ(::symlink("loop-b", (dir + "/loop-a").c_str()), 0);
  // Each link names the other, so following them never reaches a file.
  ASSERT_EQ(::symlink("loop-a", (dir + "/loop-b").c_str()), 0);
  EXPECT_FALSE(SaveFile(dir + "/loop-a", "x", FilePermissions::kKeep, &error));
  EXPECT_NE(error.find("enlaces"), std::string::npos) << error;
  EXPECT_TRUE(IsLink(dir + "/loop-a"));
}

TEST_F(FileStore, SaveKeepsHardLinksOwnerAndMode) {
  const std::string a = dir + "/a.txt";
  const std::string b = dir + "/b.txt";
  // Longer than the new text on purpose: a file written in place must also be shortened, or the
  // end of the old text would remain.
  Write(a, "antes, y bastante m\xC3\xA1s largo que lo nuevo");
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
  ASSERT_EQ(::chmod(a.c_str(), 0604), 0);
  // Giving a file to another user takes root; otherwise the file stays with the user running the
  // tests and the later checks compare against that.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(a.c_str(), 65534, 65534), 0);
  }
  const struct stat before = Stat(a);
  std::string error;
  ASSERT_TRUE(SaveFile(b, "nuevo", FilePermissions::kKeep, &error)) << error;
  const struct stat after = Stat(a);
  // The same inode means the file was written in place. A rename would have put a new file under
  // b.txt and left a.txt with the old text.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(Read(a), "nuevo");
  EXPECT_EQ(Read(b), "nuevo");
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // The copy of the old contents is gone.
  EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"a.txt", "b.txt"}));

  // A single name, another owner: replaced through a temporary that gets
  // the same owner, group and mode.
  const std::string c = dir + "/c.txt";
  Write(c, "antes");
  ASSERT_EQ(::chmod(c.c_str(), 0660), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(c.c_str(), 65534, 65534), 0);
  }
  const struct stat c_before = Stat(c);
  ASSERT_TRUE(SaveFile(c, "nuevo", FilePermissions::kKeep, &error)) << error;
  EXPECT_EQ(Stat(c).st_uid, c_before.st_uid);
  EXPECT_EQ(Stat(c).st_gid, c_before.st_gid);
  EXPECT_EQ(Stat(c).st_mode & 07777, 0660u);
}

TEST_F(FileStore, SomeoneElsesWritableFileKeepsItsOwnerWhenANormalUserSavesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user to own the file";
  OpenToEveryone();
  const std::string path = dir + "/ajeno.txt";
  Write(path, "antes");
  // Set explicitly because the umask may have removed write permission for others when the file
  // was created.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const struct stat before = Stat(path);
  EXPECT_TRUE(AsNormalUser([&] {
    std::string error;
    return SaveFile(path, "nuevo", FilePermissions::kKeep, &error);
  }));
  EXPECT_EQ(Read(path), "nuevo");
  EXPECT_EQ(Stat(path).st_uid, 0u);  // written in place: still root's
  // A replacement made by the normal user would be a new file belonging to that user, so the inode
  // and the owner have to stay together.
  EXPECT_EQ(Stat(path).st_ino, before.st_ino);
  EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"ajeno.txt"});
}

TEST_F(FileStore, ReadOnlyFileIsNotWrittenAndTheMessageSaysSo) {
  OpenToEveryone();
  const std::string path = dir + "/solo-lectura.txt";
  Write(path, "antes");
  // Gives the file to the user that AsNormalUser becomes, so even the owner is stopped by the
  // missing write permission.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Returns a bool and uses no EXPECT, because it may run in the forked child, where a recorded
  // failure would not reach this process.
  const auto refused = [&] {
    std::string error;
    const bool saved = SaveFile(path, "nuevo", FilePermissions::kKeep, &error);
    return !saved && error.find("es de solo lectura") != std::string::npos &&
           error.find("Guardar como") != std::string::npos &&
           error.find("El archivo anterior no ha cambiado.") != std::string::npos;
  };
  // By the system, as a user whom mode 0444 stops (the folder would let a
  // rename through).
  EXPECT_TRUE(AsNormalUser(refused));
  EXPECT_EQ(Read(path), "antes");
  EXPECT_EQ(Stat(path).st_mode & 07777, 0444u);
  EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"solo-lectura.txt"});
  // Through the layer, as root would be refused by a read-only mount.
  SetFileFaultHook([](FileStep step, const std::string&) {
    // The hook returns the errno a step should fail with, or 0 to let it go ahead. Root may write
    // despite mode 0444, so for root the refusal has to come from here.
    return step == FileStep::kCheckWritable ? EACCES : 0;
  });
  EXPECT_TRUE(refused());
  EXPECT_EQ(Read(path), "antes");
}

TEST_F(FileStore, AnyNameTheFileSystemTakesCanBeSaved) {
  // 255 bytes is the usual limit for one name on Linux. A temporary name made by adding more than
  // five bytes to a 250-byte name would pass it, so a save must not depend on having that room.
  for (const std::size_t length : {1u, 231u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = dir + "/" + std::string(length, 'n');
    std::string error;
    ASSERT_TRUE(SaveFile(path, "uno", FilePermissions::kKeep, &error)) << error;
    ASSERT_TRUE(SaveFile(path, "dos", FilePermissions::kKeep, &error)) << error;  // replacing it
    EXPECT_EQ(Read(path), "dos");
  }
  std::string error;
  EXPECT_FALSE(SaveFile(dir + "/" + std::string(256, 'n'), "x", FilePermissions::kKeep, &error));
  EXPECT_NE(error.find("demasiado largo"), std::string::npos) << error;
}

TEST_F(FileStore, FailedWriteInPlacePutsTheOldContentsBack) {
  const std::string a = dir + "/a.txt";
  Write(a, "antes");
  // A second name makes the save write in place, the path on which the old contents can be damaged
  // and have to be put back.
  ASSERT_EQ(::link(a.c_str(), (dir + "/b.txt").c_str()), 0);
  // Writes: the copy of the old contents, then the file itself (fails with
  // a full disk), then the old contents back, when `restore_fails` not.
  for (const bool restore_fails : {false, true}) {
    SCOPED_TRACE(restore_fails);
    int writes = 0;
    SetFileFaultHook([&](FileStep step, const std::string&) {
      if (step != FileStep::kWrite) return 0;
      ++writes;
      // Without restore_fails, write 1 makes the copy, write 2 fails and write 3 restores. With
      // it, each write from the second on fails, so the copy is the one place left with the old
      // text.
      return writes == 2 || (restore_fails && writes > 2) ? ENOSPC : 0;
    });
    std::string error;
    EXPECT_FALSE(SaveFile(a, "nuevo", FilePermissions::kKeep, &error));
    EXPECT_NE(error.find("no queda espacio en el disco"), std::string::npos) << error;
    // Removed before the checks, and before the counter it holds by reference goes out of scope.
    SetFileFaultHook({});
    if (!restore_fails) {
      EXPECT_NE(error.find("El archivo anterior no ha cambiado."), std::string::npos) << error;
      EXPECT_EQ(Read(a), "antes");
      EXPECT_EQ(ListFolder(dir), (std::vector<std::string>{"a.txt", "b.txt"}));
    } else {
      // The old contents are kept where the message says.
      std::string copy;
      for (const std::string& name : ListFolder(dir))
        if (name.rfind("tarnelo-copia-", 0) == 0) copy = name;
      ASSERT_FALSE(copy.empty()) << ::testing::PrintToString(ListFolder(dir));
      EXPECT_NE(error.find(copy), std::string::npos) << error;
      EXPECT_EQ(Read(dir + "/" + copy), "antes");
    }
  }
}

TEST_F(FileStore, WhatIsNotARegularFileIsRefusedWithoutBeingOpened) {
  const std::string fifo = dir + "/tuberia";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path, reason;
  };
  // Each reason names the kind of thing found, so the user learns why the path cannot be opened.
  const Case cases[] = {
      {fifo, "es una tuber\xC3\xAD" "a con nombre, no un archivo"},  // would wait for a writer
      {"/dev/null", "es un dispositivo, no un archivo"},
      {dir, "es una carpeta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string contents = "sin tocar";
    std::string error;
    EXPECT_FALSE(ReadWholeFile(c.path, &contents, &error));
    EXPECT_EQ(error, "No se puede abrir \xC2\xAB" + c.path + "\xC2\xBB: " + c.reason + ".");
    // A failed read must leave the caller's string alone, not emptied or partly filled.
    EXPECT_EQ(contents, "sin tocar");
  }
  std::string error;
  EXPECT_FALSE(SaveFile(fifo, "x", FilePermissions::kKeep, &error));
  EXPECT_NE(error.find("tuber\xC3\xAD" "a con nombre"), std::string::npos) << error;
}

TEST_F(FileStore, SaveReplacesTheFileWhole) {
  const std::string path = dir + "/texto.txt";
  std::string error;
  ASSERT_TRUE(SaveFile(path, "uno\r\n", FilePermissions::kKeep, &error)) << error;
  // Two bytes shorter than the first save, so a line break left over from it would show in the
  // comparison below.
  ASSERT_TRUE(SaveFile(path, "dos", FilePermissions::kKeep, &error)) << error;
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, &back, &error));
  EXPECT_EQ(back, "dos");
}

TEST_F(FileStore, FailedSaveLeavesWhatWasThereAndSaysWhy) {
  // The rename onto a folder fails after the temporary file is written.
  const std::string target = dir + "/carpeta";
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  // Something inside the folder, so that the check after the failed save can tell that the folder
  // was neither replaced nor emptied.
  ASSERT_EQ(::mkdir((target + "/dentro").c_str(), 0700), 0);
  std::string error;
  EXPECT_FALSE(SaveFile(target, "nuevo", FilePermissions::kKeep, &error));
  EXPECT_NE(error.find("carpeta"), std::string::npos) << error;
  struct stat info {};
  ASSERT_EQ(::stat((target + "/dentro").c_str(), &info), 0);
  // No temporary file is left behind.
  EXPECT_EQ(std::system(("test -z \"$(ls '" + dir + "' | grep -v '^carpeta$')\"").c_str()), 0);
}

TEST_F(FileStore, ReadErrorsNameTheFile) {
  std::string contents = "sin tocar";
  std::string error;
  EXPECT_FALSE(ReadWholeFile(dir + "/no-existe.txt", &contents, &error));
  EXPECT_NE(error.find("no-existe.txt"), std::string::npos);
  EXPECT_NE(error.find("no existe"), std::string::npos);
  EXPECT_FALSE(ReadWholeFile(dir, &contents, &error));
  // Covers both failures above, the missing file and the folder, since the same string was passed
  // to each.
  EXPECT_EQ(contents, "sin tocar");
}

}  // namespace
}  // namespace tarnelo
