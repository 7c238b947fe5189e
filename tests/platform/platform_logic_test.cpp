// The layer's logic: number texts, box text conversion, display breaks,
// the recent-file list, the command line and file saving.
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/box_text.h"
#include "platform/command_line.h"
#include "platform/file_store.h"
#include "platform/number_text.h"
#include "platform/recent_file_list.h"
#include "platform/soft_breaks.h"

namespace tarnelo {
namespace {

TEST(NumberText, FloatsHaveSixSignificantDigitsAndAPoint) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"}, {2.0403736f, "2.04037"}, {2.0909092f, "2.09091"}, {1.0f, "1"},
      {6.5f, "6.5"}, {1234567.0f, "1.23457e+06"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatFloat(value), text);
}

TEST(NumberText, IntegersParseWholeBoxesOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"2", true}, {" 10 ", true}, {"+3", true}, {"-1", true}, {"", false}, {" ", false},
      {"dos", false}, {"2.5", false}, {"3x", false}, {"99999999999", false}};
  for (const auto& [text, ok] : cases) {
    SCOPED_TRACE(text);
    std::int32_t value = 77;
    EXPECT_EQ(ParseInt(text, value), ok);
    if (!ok) {
      EXPECT_EQ(value, 77);  // a refusal leaves the value alone
    }
  }
}

TEST(NumberText, FloatsRoundTripWhatTheyShow) {
  float value = 0.0f;
  ASSERT_TRUE(ParseFloat(FormatFloat(2.0403736f), value));
  EXPECT_EQ(FormatFloat(value), "2.04037");
  EXPECT_FALSE(ParseFloat("2,5", value));
  EXPECT_FALSE(ParseFloat("nan", value));
}

TEST(BoxText, LineBreaksBecomeCrLfAndBack) {
  const BoxToFormResult result = BoxTextToForm("aa\nb\r\nc");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.form_text, "aa\r\nb\r\nc");
  EXPECT_EQ(FormTextToBox("aa\r\nb"), "aa\nb");
}

TEST(BoxText, ConvertsToWindows1252AndNamesTheCharacterItLacks) {
  const BoxToFormResult good = BoxTextToForm("a\xC3\xB1\xE2\x82\xAC");  // "añ€"
  ASSERT_TRUE(good.ok);
  EXPECT_EQ(good.form_text, "a\xF1\x80");
  EXPECT_EQ(FormTextToBox("a\xF1\x80"), "a\xC3\xB1\xE2\x82\xAC");

  const BoxToFormResult bad = BoxTextToForm("x\ny\xCE\xB1");  // Greek alpha, 4th character
  ASSERT_FALSE(bad.ok);
  EXPECT_EQ(bad.char_index, 3u);
  EXPECT_NE(bad.message.find("\xCE\xB1"), std::string::npos) << bad.message;
}

LineMetrics FixedMetrics(double line_width) {
  LineMetrics metrics;
  metrics.ascii_width.fill(1.0);
  metrics.other_width = 1.0;
  metrics.line_width = line_width;
  return metrics;
}

TEST(SoftBreaks, BreakWhereTheBoxWouldWrapAndComeOutAgain) {
  const std::string original = " 1 01 000 1 0010 1 0011 1 01 000 1";
  std::string shown = original;
  ASSERT_TRUE(InsertSoftBreaks(shown, FixedMetrics(10.0)));
  std::istringstream lines(shown);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), 10u) << line;
  }
  EXPECT_GT(count, 2);
  RemoveSoftBreaks(shown);
  EXPECT_EQ(shown, original);
}

TEST(SoftBreaks, AWordWiderThanTheLineIsLeftToTheBoxToBreakByCharacter) {
  // Lines of 10: " 1 01" | ten 2's | ten 2's | "22222 3 4". The box breaks
  // the long word itself, and the line it ends on goes on with " 3 4".
  const std::string original = " 1 01 " + std::string(25, '2') + " 3 4";
  std::string shown = original;
  ASSERT_TRUE(InsertSoftBreaks(shown, FixedMetrics(10.0)));
  std::string expected = original;
  expected[5] = '\n';
  EXPECT_EQ(shown, expected);
}

TEST(SoftBreaks, LeaveTextsWithTheirOwnLineFeedsAlone) {
  std::string text = "a b\nc d";
  EXPECT_FALSE(InsertSoftBreaks(text, FixedMetrics(1.0)));
  EXPECT_EQ(text, "a b\nc d");
  std::string unknown_width = "a b c";
  EXPECT_FALSE(InsertSoftBreaks(unknown_width, FixedMetrics(0.0)));
}

TEST(RecentFileList, KeepsFourNewestFirstEachOnce) {
  RecentFileList list(4);
  for (const char* path : {"/a", "/b", "/c", "/d", "/e", "/c"}) list.Add(path);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c", "/e", "/d", "/b"}));
  list.Remove(1);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c", "/d", "/b"}));
}

TEST(CommandLine, NoArgumentIsNewAndTheFirstFileIsOpened) {
  CCommandLineInfo none;
  EXPECT_EQ(none.m_nShellCommand, CCommandLineInfo::FileNew);
  CCommandLineInfo file;
  for (const char* arg : {"--sync", "texto.txt", "otro.txt"}) file.ParseParam(arg);
  EXPECT_EQ(file.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_EQ(file.m_strFileName, "texto.txt");
  CCommandLineInfo dashed;
  for (const char* arg : {"--", "-raro.txt"}) dashed.ParseParam(arg);
  EXPECT_EQ(dashed.m_strFileName, "-raro.txt");
}

class FileStore : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnelo-store-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST_F(FileStore, SaveReplacesTheFileWhole) {
  const std::string path = dir + "/texto.txt";
  std::string error;
  ASSERT_TRUE(SaveFile(path, "uno\r\n", FilePermissions::kKeep, &error)) << error;
  ASSERT_TRUE(SaveFile(path, "dos", FilePermissions::kKeep, &error)) << error;
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, &back, &error));
  EXPECT_EQ(back, "dos");
}

TEST_F(FileStore, FailedSaveLeavesWhatWasThereAndSaysWhy) {
  // The rename onto a folder fails after the temporary file is written.
  const std::string target = dir + "/carpeta";
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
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
  EXPECT_EQ(contents, "sin tocar");
}

}  // namespace
}  // namespace tarnelo
