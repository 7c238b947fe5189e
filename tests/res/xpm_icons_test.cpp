// Checks the icon arrays as the window will decode them: a header that
// matches the colour and row lines, at most 16 colours plus transparency,
// all from the 16-colour VGA palette, and no pixel with an undefined key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "res/icon_app_16.xpm"
#include "res/icon_app_32.xpm"
#include "res/icon_doc_16.xpm"
#include "res/icon_doc_32.xpm"

namespace {

// Keeps the array's real length beside its lines, so that the header's counts can be checked
// before they are used as indices.
struct IconCase {
  std::string_view name;
  const char* const* lines;
  std::size_t line_count;
  int size;
};

// Taking the array by reference lets N be deduced from its declaration; a plain pointer parameter
// would lose the length.
template <std::size_t N>
constexpr IconCase Icon(std::string_view name, const char* const (&lines)[N], int size) {
  return {name, lines, N, size};
}

const IconCase kIcons[] = {
    Icon("icon_app_32_xpm", icon_app_32_xpm, 32),
    Icon("icon_app_16_xpm", icon_app_16_xpm, 16),
    Icon("icon_doc_32_xpm", icon_doc_32_xpm, 32),
    Icon("icon_doc_16_xpm", icon_doc_16_xpm, 16),
};

// Held in upper case, so a value read from an icon goes through Upper before the lookup.
const std::set<std::string> kVgaPalette = {
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080",
    "#008080", "#C0C0C0", "#808080", "#FF0000", "#00FF00", "#FFFF00",
    "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};

std::string Upper(std::string s) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values other
  // than EOF.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

TEST(XpmIcons, HeaderMatchesColoursAndRows) {
  for (const auto& icon : kIcons) {
    SCOPED_TRACE(icon.name);
    std::istringstream header(icon.lines[0]);
    int width = 0, height = 0, colours = 0, chars_per_pixel = 0;
    header >> width >> height >> colours >> chars_per_pixel;
    // Assertions rather than expectations guard the values that later indexing and substr calls
    // rely on; a failure ends the test, leaving the remaining icons unchecked.
    ASSERT_FALSE(header.fail()) << "header: " << icon.lines[0];
    EXPECT_EQ(width, icon.size);
    EXPECT_EQ(height, icon.size);
    ASSERT_GE(chars_per_pixel, 1);
    ASSERT_GE(colours, 1);
    // One header line, then the colours, then the rows: a 16-pixel icon with 5 colours needs 1 + 5
    // + 16 = 22 lines. Both loops below stay inside the array because of this.
    ASSERT_EQ(icon.line_count, static_cast<std::size_t>(1 + colours + height));

    // Colour lines: "<key> c <value>", the key being chars_per_pixel wide.
    std::map<std::string, std::string> colour_of;
    int transparent = 0;
    for (int i = 1; i <= colours; ++i) {
      const std::string line = icon.lines[i];
      SCOPED_TRACE(line);
      ASSERT_GT(line.size(), static_cast<std::size_t>(chars_per_pixel));
      // The key is cut by width, not read as a word, since a space is a valid key character.
      const std::string key = line.substr(0, chars_per_pixel);
      std::istringstream rest(line.substr(chars_per_pixel));
      std::string visual, value;
      rest >> visual >> value;
      ASSERT_EQ(visual, "c");
      // emplace leaves an existing key alone and returns false in second, which exposes a
      // duplicate.
      EXPECT_TRUE(colour_of.emplace(key, value).second) << "key defined twice";
      if (value == "None") {
        ++transparent;
      } else {
        EXPECT_TRUE(kVgaPalette.count(Upper(value))) << "not a VGA colour";
      }
    }
    // Transparency takes a key of its own, so 17 colour lines pass if one of them is None.
    EXPECT_LE(transparent, 1);
    EXPECT_LE(colours - transparent, 16);

    for (int y = 0; y < height; ++y) {
      const std::string_view row = icon.lines[1 + colours + y];
      SCOPED_TRACE(testing::Message() << "row " << y);
      // With the exact length known, each substr below yields a full key.
      ASSERT_EQ(row.size(), static_cast<std::size_t>(width * chars_per_pixel));
      for (int x = 0; x < width; ++x) {
        // Pixel x starts at character x * chars_per_pixel: with two characters per pixel, pixel 3
        // is characters 6 and 7.
        const std::string key(row.substr(x * chars_per_pixel, chars_per_pixel));
        EXPECT_TRUE(colour_of.count(key)) << "undefined key '" << key << "' at x " << x;
      }
    }
  }
}

}  // namespace
