// tarnelo_prose_gen BYTES: writes BYTES characters of the benchmarks' prose,
// as UTF-8, to standard output.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/prose.h"
#include "text/cp1252.h"

int main(int argc, char** argv) {
  std::size_t bytes = 0;
  const char* end = argc == 2 ? argv[1] + std::strlen(argv[1]) : nullptr;
  if (argc != 2 || std::from_chars(argv[1], end, bytes).ptr != end) {
    std::fputs("usage: tarnelo_prose_gen BYTES\n", stderr);
    return 2;
  }
  const std::string text = tarnelo::Windows1252ToUtf8(tarnelo::bench::GenerateProse(bytes));
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
