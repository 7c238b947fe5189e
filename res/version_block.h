// The program's version block. Linux has no version resource, so it lives
// here as data; the About box and `tarnelo-cli --version` read it.
#pragma once

#include <string>
#include <string_view>

namespace tarnelo {

struct VersionBlock {
  unsigned file_version[4];
  unsigned product_version[4];
  unsigned language;   // 0x0C0A, Spanish
  unsigned code_page;  // 1200, Unicode
  std::string_view company_name;
  std::string_view file_description;
  std::string_view file_version_text;
  std::string_view internal_name;
  std::string_view legal_copyright;
  std::string_view legal_trademarks;
  std::string_view original_filename;
  std::string_view product_name;
  std::string_view product_version_text;
  std::string_view comments;
  std::string_view private_build;
  std::string_view special_build;
};

// Texts are UTF-8.
const VersionBlock& TarneloVersionBlock();

// What `--version` prints for `program`, as GNU programs do: "program
// 1.0.0.1", the copyright line and the licence line, each ending in a line
// break.
std::string VersionAndLicence(std::string_view program);

// What `--version --verbose` adds, for a report of a fault: how this build
// was made (build type, hardening, compiler and C++ library), the processor
// instructions it uses and those the machine has, and the system; `toolkit`
// is a line on the window's toolkit, or empty.
std::string BuildDetails(std::string_view toolkit);

}  // namespace tarnelo
