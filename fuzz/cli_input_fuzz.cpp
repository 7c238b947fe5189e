// libFuzzer target for tarnelo-cli's reader (ReadSymbols, from the
// tarnelo_cli library) on a regular file (a memfd) and on a pipe, with
// doors of small limits: the symbols or the refusal of CheckText on the
// same bytes, as the reader promises.
//
// Input: byte 0 is the form (bit 7: --bytes), the way in (bit 6: a pipe,
// else a file) and the limit (bits 0-5: that many characters, 63 for the
// machine's). The rest is the input.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "cli/input.h"
#include "command/input_check.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string PathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool bytes = data[0] & 0x80;
  const bool pipe_in = data[0] & 0x40;
  const unsigned limit = data[0] & 0x3F;
  const std::uint64_t max = limit == 63 ? std::numeric_limits<std::uint64_t>::max() / 4 : limit;
  const tarnelo::TextDoor file{"tarnelo-cli", max};
  const tarnelo::TextDoor stream{"tarnelo-cli", max, true, " caracteres de una tubería"};
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  SET_CONTEXT("cli input, %s, %s, limit %u, %zu bytes", bytes ? "bytes" : "UTF-8", pipe_in ? "pipe" : "file", limit,
              input.size());

  static const int memfd = memfd_create("fuzz-input", MFD_CLOEXEC);
  REQUIRE(memfd >= 0, "memfd_create failed");
  int fd = memfd;
  int ends[2] = {-1, -1};
  if (pipe_in) {
    REQUIRE(pipe2(ends, O_CLOEXEC) == 0, "pipe2 failed");
    // Inputs are capped well below the pipe's buffer: the write never waits.
    REQUIRE(write(ends[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()), "short pipe write");
    close(ends[1]);
    fd = ends[0];
  } else {
    REQUIRE(ftruncate(memfd, 0) == 0 && pwrite(memfd, input.data(), input.size(), 0) ==
                                             static_cast<ssize_t>(input.size()),
            "memfd write failed");
  }
  std::string symbols, err;
  const bool ok = tarnelo::ReadSymbols(PathOf(fd), bytes, tarnelo::InputDoors{file, stream}, symbols, &err);
  if (pipe_in) close(ends[0]);

  // What the reader promises: a file too long in bytes for any text within
  // the limit is refused unread (its length told for bytes, where it is
  // the characters'); anything else is CheckText's word, through the
  // stream's door for a pipe; one read takes the pipe whole.
  const tarnelo::TextForm form = bytes ? tarnelo::TextForm::kBytes : tarnelo::TextForm::kUtf8;
  std::string expected(input);
  std::string expected_err;
  bool expected_ok = false;
  if (!pipe_in && input.size() > (bytes ? max : 3 * max)) {
    expected_err = tarnelo::DescribeTooLong(bytes ? std::optional<std::uint64_t>(input.size()) : std::nullopt, file);
  } else if (pipe_in) {
    tarnelo::TextChecker checker(form, stream);
    std::string taken;
    expected_ok = checker.Take(input, &taken, nullptr, &expected_err) && checker.Finish(nullptr, &expected_err);
    expected = taken;
  } else {
    expected_ok = tarnelo::CheckText(&expected, form, file, nullptr, nullptr, &expected_err);
  }
  REQUIRE(ok == expected_ok, "ReadSymbols %s (%s), expected %s", ok ? "takes it" : "refuses", err.c_str(),
          expected_ok ? "taken" : expected_err.c_str());
  if (ok)
    REQUIRE(symbols == expected, "ReadSymbols gives %zu other symbols (%zu expected)", symbols.size(),
            expected.size());
  else
    REQUIRE(err == expected_err, "ReadSymbols says \"%s\", expected \"%s\"", err.c_str(), expected_err.c_str());
  return 0;
}
