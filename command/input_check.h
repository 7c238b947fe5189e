// The rules a text passes before it is encoded, whoever brings it (the
// window, tarnelo-cli, the tests): no NUL byte in a text, every character
// with a Windows-1252 form, no more characters than the door serves, and an order
// from 2 to 10. Each refusal has one Spanish reason (a phrase without the
// program's name or a final stop), the same at every door; each door names
// itself where the reason needs it ("la ventana", "tarnelo-cli").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "command/order.h"

namespace tarnelo {

enum class TextForm {
  kUtf8,   // UTF-8 text: each character becomes its Windows-1252 symbol
  kBytes,  // each byte is a symbol, 0 too, nothing converted
};

enum class TextFault { kNone, kNul, kCharacter, kTooLong };

// The door a text comes in by, for the reason that names it.
struct TextDoor {
  std::string_view name;    // "la ventana", "tarnelo-cli"
  std::uint64_t max_length; // characters (symbols)
  bool names_byte_offsets = true;  // where a character is: its byte offset too
  // Said after the limit when it is the machine's, not the door's own:
  // " caracteres en esta máquina..."
  std::string_view limit_note = {};
};

// What bounds a run's memory, in bytes, as the machine tells it at start;
// 0 where there is no such bound.
struct MemoryBounds {
  std::uint64_t available = 0;      // physical memory and swap free for use
  std::uint64_t address_space = 0;  // RLIMIT_AS
  std::uint64_t data = 0;           // RLIMIT_DATA
  std::uint64_t control_group = 0;  // the control group's memory limit
  std::uint64_t in_use = 0;         // the process's own address space at start
  std::uint64_t thread_stack = 0;   // one thread's stack
  int threads = 1;                  // threads that run at once
  // Texts shorter than this run on the calling thread alone, whose stack
  // is mapped already.
  std::uint64_t threads_from = 0;
};

// The smallest memory limit of a process's control group and of the groups
// above it, in either version of the hierarchy, from /proc/self/cgroup's
// `text` and the limit files that `read` gives ("" for a file that is not
// there); 0 for none.
[[nodiscard]] std::uint64_t ControlGroupMemoryLimit(std::string_view text,
                                                    const std::function<std::string(const std::string&)>& read);

// The longest text a run can hold whole without passing any bound: the
// smallest bound less what the run needs beside its text (its buffers, and
// under an address-space or data limit its threads' stacks too), and for
// the free memory a margin, as that figure is an estimate. 0 when even the
// run's own needs do not fit. A stream's text is `gathered` into one piece
// at its end, from blocks still mapped: the address space and the data
// hold it twice then (the memory in use, once).
[[nodiscard]] std::uint64_t TextLimitFor(const MemoryBounds& bounds, bool gathered = false);

// Checks `*text` and, for kUtf8, converts it in place to its symbols. On a
// refusal `*err` holds the reason and, when not nullptr, `*char_index` the
// 0-based character where the fault is (to select it) and `*fault` its kind;
// the text is then unspecified.
[[nodiscard]] bool CheckText(std::string* text, TextForm form, const TextDoor& door, std::size_t* char_index,
                             TextFault* fault, std::string* err);

// The text checked piece by piece as it is read, so that a stream is
// refused as soon as it breaks a rule, however long it goes on, and is never
// held whole before its symbols are: memory stays within the door's limit.
class TextChecker {
 public:
  TextChecker(TextForm form, const TextDoor& door) : m_form(form), m_door(door) {}

  // Checks the next piece of the input and appends its symbols to `*out`
  // (a character cut between two pieces waits for the next one). False at
  // the first refusal, with `*err` set and, when not nullptr, `*char_index`
  // the 0-based character of the whole input where the fault is.
  [[nodiscard]] bool Take(std::string_view piece, std::string* out, std::size_t* char_index, std::string* err);
  // The input has ended: a character left cut in half is refused.
  [[nodiscard]] bool Finish(std::size_t* char_index, std::string* err);
  TextFault Fault() const { return m_fault; }
  std::uint64_t Symbols() const { return m_symbols; }

 private:
  TextForm m_form;
  TextDoor m_door;
  std::string m_pending;       // the start of a character cut by a piece's end
  std::uint64_t m_bytes = 0;   // of the input, before `m_pending`
  std::uint64_t m_symbols = 0;
  TextFault m_fault = TextFault::kNone;
};

std::string DescribeNulByte(std::size_t byte_offset);
// `length` unknown (a stream cut short at the limit): "más de" the limit.
std::string DescribeTooLong(std::optional<std::uint64_t> length, const TextDoor& door);
// "2 000 000": digits grouped by three with spaces.
std::string GroupDigits(std::uint64_t value);

}  // namespace tarnelo
