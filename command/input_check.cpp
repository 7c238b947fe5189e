#include "command/input_check.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/workspace.h"
#include "text/cp1252.h"
#include "text/utf8.h"

namespace tarnelo {
namespace {

// Bytes at the end of `data` that start a UTF-8 character whose other
// bytes are still to come.
std::size_t CutCharacter(std::string_view data) {
  for (std::size_t back = 1; back <= 3 && back <= data.size(); ++back) {
    const auto byte = static_cast<unsigned char>(data[data.size() - back]);
    if (IsUtf8Continuation(byte)) continue;
    if (byte < 0xC0) return 0;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

std::string GroupDigits(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ' ');
  return digits;
}

std::string DescribeNulByte(std::size_t byte_offset) {
  return "hay un byte NUL en el byte " + std::to_string(byte_offset + 1) +
         ", y un texto no puede contener el car\xC3\xA1" "cter 0";
}

std::string DescribeTooLong(std::optional<std::uint64_t> length, const TextDoor& door) {
  const std::string how_many =
      length ? GroupDigits(*length) : "m\xC3\xA1s de " + GroupDigits(door.max_length);
  return "el texto tiene " + how_many + " caracteres y " + std::string(door.name) +
         " codifica textos de hasta " + GroupDigits(door.max_length) + std::string(door.limit_note);
}

namespace {

// A limit file: "max" (version 2), or a figure near 2^63 (version 1), mean
// none.
std::uint64_t GroupLimit(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value >= (std::uint64_t{1} << 62)) return 0;
  return value;
}

}  // namespace

std::uint64_t ControlGroupMemoryLimit(std::string_view text,
                                      const std::function<std::string(const std::string&)>& read) {
  std::uint64_t smallest = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // "0::/path" (version 2) or "4:memory:/path", "5:cpu,memory:/path" (version 1).
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string controllers(line.substr(first + 1, second - first - 1));
    std::string group(line.substr(second + 1));
    std::string root, file;
    if (controllers.empty()) {
      root = "/sys/fs/cgroup";
      file = "/memory.max";
    } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
      root = "/sys/fs/cgroup/memory";
      file = "/memory.limit_in_bytes";
    } else {
      continue;
    }
    if (group.empty() || group.front() != '/') continue;
    // The group's own limit and every one above it, to the root's.
    for (;;) {
      const std::uint64_t value = GroupLimit(read(root + (group == "/" ? "" : group) + file));
      if (value != 0) smallest = smallest == 0 ? value : std::min(smallest, value);
      if (group == "/") break;
      const std::size_t slash = group.rfind('/');
      group = slash == 0 ? "/" : group.substr(0, slash);
    }
  }
  return smallest;
}

std::uint64_t TextLimitFor(const MemoryBounds& bounds, bool gathered) {
  // What a run holds beside its text: read and encode buffers, the tables,
  // the libraries' own (measured at about 12 MiB), and some room.
  constexpr std::uint64_t kBesideText = std::uint64_t{32} << 20;
  std::uint64_t limit = UINT64_MAX;
  const auto bound = [&limit](std::uint64_t total, std::uint64_t needs) {
    if (total == 0) return;
    limit = std::min(limit, total > needs ? total - needs : 0);
  };
  // The free memory is the kernel's estimate, and others use memory too:
  // a sixty-fourth of it, at least 64 MiB, is kept back.
  bound(bounds.available, kBesideText + std::max(std::uint64_t{64} << 20, bounds.available / 64));
  bound(bounds.control_group, kBesideText);
  // Address space and data count every thread's stack, touched or not, and
  // whatever was mapped before the text.
  const std::uint64_t copies = gathered ? 2 : 1;
  const std::uint64_t others = limit;
  const auto mapped = [&](std::uint64_t threads) {
    std::uint64_t within = others;
    const std::uint64_t needs = kBesideText + bounds.in_use + threads * bounds.thread_stack;
    for (const std::uint64_t total : {bounds.address_space, bounds.data}) {
      if (total != 0) within = std::min(within, total > needs ? (total - needs) / copies : 0);
    }
    return within;
  };
  limit = mapped(static_cast<std::uint64_t>(std::max(bounds.threads, 1)));
  // A text too short for the threads needs no stack but the caller's.
  if (bounds.threads_from > 0) limit = std::max(limit, std::min(mapped(0), bounds.threads_from - 1));
  return limit;
}

bool TextChecker::Take(std::string_view piece, std::string* out, std::size_t* char_index, std::string* err) {
  std::string joined;
  std::string_view data = piece;
  if (!m_pending.empty()) {
    joined = m_pending;
    joined.append(piece);
    data = joined;
    m_pending.clear();
  }
  const auto fail = [&](TextFault kind, std::string reason, std::uint64_t at_character) {
    m_fault = kind;
    if (err != nullptr) *err = std::move(reason);
    if (char_index != nullptr) *char_index = static_cast<std::size_t>(at_character);
    return false;
  };
  // Up to the first NUL, less a character cut by the piece's end. Bytes
  // take every byte, 0 too.
  const void* nul = m_form == TextForm::kUtf8 ? std::memchr(data.data(), 0, data.size()) : nullptr;
  std::size_t usable = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - data.data())
                                      : data.size();
  if (m_form == TextForm::kUtf8 && nul == nullptr) usable -= CutCharacter(data);
  std::string symbols(data.substr(0, usable));
  if (m_form == TextForm::kUtf8) {
    ConversionError problem;
    std::string ignored;
    if (!Utf8ToWindows1252InPlace(symbols, &problem, &ignored)) {
      // Described again where it lies in the whole input.
      problem.byte_offset += m_bytes;
      problem.char_position += m_symbols;
      // A fault past the limit is met after the text is too long, however
      // the input is cut into pieces.
      if (problem.char_position - 1 > m_door.max_length)
        return fail(TextFault::kTooLong, DescribeTooLong(std::nullopt, m_door), m_door.max_length);
      return fail(TextFault::kCharacter, DescribeConversionError(problem, m_door.names_byte_offsets),
                  problem.char_position - 1);
    }
  }
  if (m_symbols + symbols.size() > m_door.max_length)
    return fail(TextFault::kTooLong, DescribeTooLong(std::nullopt, m_door), m_door.max_length);
  out->append(symbols);
  m_symbols += symbols.size();
  m_bytes += usable;
  if (nul != nullptr) return fail(TextFault::kNul, DescribeNulByte(m_bytes), m_symbols);
  m_pending.assign(data.substr(usable));
  return true;
}

bool TextChecker::Finish(std::size_t* char_index, std::string* err) {
  if (m_pending.empty()) return true;
  // Not UTF-8 for want of its last bytes: the conversion says where.
  std::string cut = std::move(m_pending);
  m_pending.clear();
  ConversionError problem;
  std::string ignored;
  if (Utf8ToWindows1252InPlace(cut, &problem, &ignored)) return true;  // never: it is cut
  problem.byte_offset += m_bytes;
  problem.char_position += m_symbols;
  m_fault = TextFault::kCharacter;
  if (err != nullptr) *err = DescribeConversionError(problem, m_door.names_byte_offsets);
  if (char_index != nullptr) *char_index = problem.char_position - 1;
  return false;
}

bool CheckText(std::string* text, TextForm form, const TextDoor& door, std::size_t* char_index, TextFault* fault,
               std::string* err) {
  const auto set_fault = [&](TextFault kind) {
    if (fault != nullptr) *fault = kind;
    return false;
  };
  const std::uint64_t length = form == TextForm::kUtf8 ? CountCharacters(*text) : text->size();
  // Told with its length, before anything else is looked at.
  if (length > door.max_length) {
    if (err != nullptr) *err = DescribeTooLong(length, door);
    if (char_index != nullptr) *char_index = static_cast<std::size_t>(door.max_length);
    return set_fault(TextFault::kTooLong);
  }
  TextChecker checker(form, door);
  std::string symbols;
  symbols.reserve(text->size());
  if (!checker.Take(*text, &symbols, char_index, err) || !checker.Finish(char_index, err))
    return set_fault(checker.Fault());
  *text = std::move(symbols);
  return true;
}

}  // namespace tarnelo
