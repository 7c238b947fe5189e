// A code file read for the JSON parser without its encoded text: the file
// --json writes holds the code and the text encoded with it, hundreds of
// megabytes for a big text, in one string, which the parser would gather
// whole before its callback could drop it. The digits and spaces of the
// top-level "encoded" string are left out as the file is read; any other
// character of it still reaches the parser, which judges the string as
// before, so a file is valid JSON exactly when what the parser reads is.
// The parser's count of bytes read maps back to the file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarnelo::cli {

class CodeFileStream {
 public:
  // Reads `file` from where it stands; the caller keeps it open.
  explicit CodeFileStream(std::FILE* file);
  CodeFileStream(const CodeFileStream&) = delete;
  CodeFileStream& operator=(const CodeFileStream&) = delete;

  // What the parser reads (nlohmann takes anything with begin and end).
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    Iterator() = default;
    explicit Iterator(CodeFileStream* stream) : m_stream(stream) {}
    char operator*() const { return m_stream->m_current; }
    Iterator& operator++() {
      m_stream->Advance();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }

   private:
    bool AtEnd() const { return m_stream == nullptr || m_stream->m_atEnd; }
    CodeFileStream* m_stream = nullptr;
  };
  Iterator begin() const { return Iterator(m_self); }
  Iterator end() const { return Iterator(); }

  // The file's count of bytes up to the parser's `count`-th (counted from 1,
  // 0 for none): what it read past the characters left out.
  std::uint64_t FileBytes(std::uint64_t count) const;

 private:
  void Advance();
  // The next character given to the parser, into m_current.
  void Load();
  // Whether the file's next byte `c` is left out, keeping track of where in
  // the JSON text it stands.
  bool LeftOut(char c);

  CodeFileStream* m_self;
  std::FILE* m_file;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_at = 0, m_size = 0;
  char m_current = 0;
  bool m_atEnd = false;
  std::uint64_t m_given = 0;  // characters given before m_current

  // Each run of characters left out: the characters given before it, and
  // all those left out up to its end.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> m_runs;
  std::uint64_t m_leftOut = 0;

  // Where the JSON text stands, as far as finding the member needs.
  int m_depth = 0;
  bool m_topObject = false;
  bool m_inString = false;
  bool m_escape = false;
  int m_hexLeft = 0;
  bool m_keepNext = false;
  int m_utf8Pending = 0;
  bool m_expectKey = false;
  bool m_stringIsKey = false;
  std::string m_key;
  bool m_afterEncodedKey = false;
  bool m_inEncoded = false;
};

}  // namespace tarnelo::cli
