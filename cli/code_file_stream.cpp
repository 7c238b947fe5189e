#include "cli/code_file_stream.h"

#include <algorithm>
#include <utility>

namespace tarnelo::cli {

namespace {

constexpr std::size_t kBlock = std::size_t{64} << 10;
// Longer keys are not "encoded", and are not kept.
constexpr std::size_t kLongestKey = 16;
// Runs left out past this many reach the parser after all: an encoded text
// of digits broken by other characters at every step would otherwise cost
// more in runs than the text itself.
constexpr std::size_t kMaxRuns = std::size_t{1} << 16;

}  // namespace

CodeFileStream::CodeFileStream(std::FILE* file)
    : m_self(this), m_file(file), m_buffer(std::make_unique_for_overwrite<char[]>(kBlock)) {
  Load();
}

void CodeFileStream::Advance() {
  ++m_given;
  Load();
}

void CodeFileStream::Load() {
  for (;;) {
    if (m_at == m_size) {
      m_size = std::fread(m_buffer.get(), 1, kBlock, m_file);
      m_at = 0;
      if (m_size == 0) {
        m_atEnd = true;
        return;
      }
    }
    const char c = m_buffer[m_at++];
    // Left out before the character the parser gets next: a run goes on
    // while none has been given since.
    const bool new_run = m_runs.empty() || m_runs.back().first != m_given;
    if (!LeftOut(c) || (new_run && m_runs.size() == kMaxRuns)) {
      m_current = c;
      return;
    }
    if (new_run) m_runs.emplace_back(m_given, m_leftOut);
    // The digits and spaces after a left-out one are left out too: skipped
    // at once, the encoded text being nearly all of a big file.
    std::size_t end = m_at;
    while (end < m_size && ((m_buffer[end] >= '0' && m_buffer[end] <= '9') || m_buffer[end] == ' ')) ++end;
    m_leftOut += 1 + (end - m_at);
    m_at = end;
    m_runs.back().second = m_leftOut;
  }
}

bool CodeFileStream::LeftOut(char c) {
  if (m_inString) {
    // What the parser must see to fault where it would in the whole text:
    // the character after a \uXXXX (a high surrogate wants another escape
    // at once) and the bytes inside a UTF-8 character.
    const bool keep = std::exchange(m_keepNext, false);
    const int pending = std::exchange(m_utf8Pending, 0);
    if (m_escape) {
      m_escape = false;
      if (c == 'u') m_hexLeft = 4;
      if (m_stringIsKey) m_key.assign(kLongestKey + 1, '\\');  // an escaped key is not "encoded"
    } else if (m_hexLeft > 0) {
      if (--m_hexLeft == 0) m_keepNext = true;
    } else if (c == '\\') {
      m_escape = true;
    } else if (c == '"') {
      m_inString = false;
      m_afterEncodedKey = m_stringIsKey && m_key == "encoded";
      m_inEncoded = false;
    } else if (m_inEncoded) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0xC0)
        m_utf8Pending = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
      else if (byte >= 0x80 && pending > 0)
        m_utf8Pending = pending - 1;
      return !keep && pending == 0 && ((c >= '0' && c <= '9') || c == ' ');
    } else if (m_stringIsKey && m_key.size() <= kLongestKey) {
      m_key += c;
    }
    return false;
  }
  switch (c) {
    case '"':
      m_inString = true;
      m_stringIsKey = m_depth == 1 && m_topObject && m_expectKey;
      m_expectKey = false;
      m_key.clear();
      m_inEncoded = !m_stringIsKey && m_depth == 1 && m_afterEncodedKey;
      m_afterEncodedKey = false;
      break;
    case '{':
    case '[':
      if (m_depth == 0) m_topObject = c == '{';
      ++m_depth;
      m_expectKey = m_depth == 1 && m_topObject;
      m_afterEncodedKey = false;
      break;
    case '}':
    case ']':
      --m_depth;
      m_afterEncodedKey = false;
      break;
    case ',':
      m_expectKey = m_depth == 1 && m_topObject;
      m_afterEncodedKey = false;
      break;
    case ':':
    case ' ':
    case '\t':
    case '\n':
    case '\r':
      break;
    default:
      m_afterEncodedKey = false;
      break;
  }
  return false;
}

std::uint64_t CodeFileStream::FileBytes(std::uint64_t count) const {
  if (count == 0) return 0;
  // The count-th character given is the one at index count - 1; the runs
  // before it are those that started with at most that many given.
  const std::uint64_t index = count - 1;
  const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), index,
                                      [](std::uint64_t i, const auto& run) { return i < run.first; });
  return count + (after == m_runs.begin() ? 0 : std::prev(after)->second);
}

}  // namespace tarnelo::cli
