/*
 * Checks and reads the program's arguments, and turns file addresses into paths.
 * CheckDesktopArguments rejects wrong usage, ReconcileArguments takes out what GTK consumed, and
 * CCommandLineInfo keeps the first file to open and sets later ones aside, in the form
 * NotOpenedText takes. The check and ParseParam share IsAddress and PathOfFileAddress, so they
 * agree on what counts as an address; both stop looking for options and addresses after "--".
 */
#include "platform/command_line.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/file_store.h"

namespace tarnelo {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// GTK's own options: those that take a value (as "--name=value" or as the
// next argument), and the one that takes none.
constexpr std::string_view kGtkOptionsWithValue[] = {"--display",   "--class",     "--name",
                                                     "--gtk-module", "--gtk-debug", "--gtk-no-debug",
                                                     "--gdk-debug", "--gdk-no-debug"};
constexpr std::string_view kGtkOptionsAlone[] = {"--g-fatal-warnings", "--sync"};

}  // namespace

void CCommandLineInfo::ParseParam(const std::string& param) {
  if (!m_afterDoubleDash && param == "--") {
    m_afterDoubleDash = true;
    return;
  }
  // A lone "-" is not an option and goes on as a file's name.
  if (!m_afterDoubleDash && param.size() > 1 && param.front() == '-') return;
  std::string file = param;
  // A refused address is left as it is: opening it then says it is not there.
  if (std::string path, err; !m_afterDoubleDash && IsAddress(param) && PathOfFileAddress(param, &path, &err))
    file = path;
  // The command doubles as the mark that a file has been taken: FileOpen here means this is a
  // second or later one.
  if (m_nShellCommand == FileOpen) {
    m_notOpened.push_back(file);
    return;
  }
  m_nShellCommand = FileOpen;
  m_strFileName = file;
}

std::vector<std::string> ReconcileArguments(const std::vector<std::string>& raw,
                                            const std::vector<std::string>& converted) {
  std::vector<std::string> kept;
  std::size_t next = 0;  // in `converted`
  // Both lists are walked in step: with raw prog, --name=x, a.txt and converted prog, a.txt, the
  // option does not match a.txt and is dropped, while next stays there for the following argument.
  for (const std::string& arg : raw) {
    if (DisplayPath(arg) != arg) {
      kept.push_back(arg);  // dropped by wx before GTK saw it
    } else if (next < converted.size() && converted[next] == arg) {
      kept.push_back(arg);
      ++next;
    }
    // else: an option of GTK's, or its value
  }
  return kept;
}

bool IsAddress(const std::string& arg) {
  // Tested apart because the form with one slash, file:/path, has no "://" to find.
  if (StartsWithNoCase(arg, "file:/")) return true;
  const std::size_t colon = arg.find("://");
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(arg[0]))) return false;
  return std::all_of(arg.begin(), arg.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

bool PathOfFileAddress(const std::string& address, std::string* path, std::string* err) {
  if (!StartsWithNoCase(address, "file:/")) {
    *err = "«" + address + "» no es un archivo de este equipo: solo se abren archivos y direcciones file://";
    return false;
  }
  std::string_view rest = std::string_view(address).substr(5);  // from the first '/'
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    // The length is compared too, since the prefix test alone would let localhost.example through.
    if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) {
      *err = "«" + address + "» es un archivo de otro equipo («" + std::string(host) +
             "»): solo se abren los de este";
      return false;
    }
    if (slash == std::string_view::npos) {
      *err = "la dirección «" + address + "» no nombra ningún archivo";
      return false;
    }
    rest.remove_prefix(slash);
  }
  std::string decoded;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      decoded += rest[i];
      continue;
    }
    const int high = i + 1 < rest.size() ? HexValue(rest[i + 1]) : -1;
    const int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
    if (high < 0 || low < 0 || (high == 0 && low == 0)) {
      *err = "la dirección «" + address + "» está mal formada: cada % va seguido de dos cifras hexadecimales "
             "que no sean 00";
      return false;
    }
    // Each pair gives one byte, %C3 being 12 * 16 + 3 = 195, so a UTF-8 character written as
    // several pairs comes out whole. The caller's path is set only once the whole address has
    // decoded.
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  *path = decoded;
  return true;
}

bool CheckDesktopArguments(const std::vector<std::string>& args, std::string* err) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") return true;  // files only after it, whatever they look like
    if (arg.size() > 1 && arg.front() == '-') {
      const std::string name = arg.substr(0, arg.find('='));
      const bool has_value = name.size() < arg.size();
      if (std::find(std::begin(kGtkOptionsWithValue), std::end(kGtkOptionsWithValue), name) !=
          std::end(kGtkOptionsWithValue)) {
        // A value not joined by "=" is the next argument: ++i steps over it, so in "--display :0"
        // the ":0" is not checked as a file or option.
        if (!has_value && ++i >= args.size()) {
          *err = "a la opción «" + name + "» le falta su valor";
          return false;
        }
        continue;
      }
      // These take no value, so --sync=1 falls through to the unknown option error.
      if (!has_value && std::find(std::begin(kGtkOptionsAlone), std::end(kGtkOptionsAlone), name) !=
                            std::end(kGtkOptionsAlone))
        continue;
      *err = "opción desconocida: «" + arg + "»";
      return false;
    }
    if (std::string path; IsAddress(arg) && !PathOfFileAddress(arg, &path, err)) return false;
  }
  return true;
}

std::string NotOpenedText(const std::vector<std::string>& paths) {
  std::string names;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Three names read «a», «b» ni «c».
    if (i > 0) names += i + 1 == paths.size() ? " ni " : ", ";
    names += "«" + DisplayPath(paths[i]) + "»";
  }
  return "Se abre un solo documento a la vez: " + std::string(paths.size() == 1 ? "no se abre " : "no se abren ") +
         names + ".";
}

}  // namespace tarnelo
