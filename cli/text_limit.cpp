#include "cli/text_limit.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "text/shown.h"
#include "threads/parallel.h"

namespace tarnelo {

namespace {

// Linux overcommits: memory reserved beyond what there is succeeds, and
// the process is killed when it touches it. The limit must stop a text
// before that.

std::uint64_t Soft(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "MemAvailable:   23911220 kB" and the like, in bytes; 0 when absent.
std::uint64_t MeminfoField(const std::string& meminfo, std::string_view field) {
  const std::size_t at = meminfo.find(field);
  if (at == std::string::npos) return 0;
  std::size_t digits = meminfo.find_first_of("0123456789", at + field.size());
  if (digits == std::string::npos) return 0;
  std::uint64_t kib = 0;
  std::from_chars(meminfo.data() + digits, meminfo.data() + meminfo.size(), kib);
  return kib * 1024;
}

std::uint64_t AddressSpaceInUse() {
  // statm: the first figure is the size in pages.
  std::uint64_t pages = 0;
  const std::string statm = FileText("/proc/self/statm");
  std::from_chars(statm.data(), statm.data() + statm.size(), pages);
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

std::uint64_t ThreadStack() {
  pthread_attr_t attr;
  std::size_t size = std::size_t{8} << 20;
  if (pthread_getattr_default_np(&attr) == 0) {
    (void)pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

constexpr const char* kLimitVariable = "TARNELO_CLI_MAX_TEXT";

// The count TARNELO_CLI_MAX_TEXT gives; nullopt when it is not set. False,
// with the message, for anything but digits that fit 64 bits.
[[nodiscard]] bool LimitSetting(std::optional<std::uint64_t>* setting, std::string* err) {
  const char* value = std::getenv(kLimitVariable);
  *setting = std::nullopt;
  if (value == nullptr) return true;
  const std::string_view text(value);
  std::uint64_t count = 0;
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  const std::string named = std::string(kLimitVariable) + "=\xC2\xAB" + ShownInput(text) + "\xC2\xBB";
  if (digits && error == std::errc::result_out_of_range) {
    *err = named + " pasa del mayor n\xC3\xBAmero de caracteres que se puede dar, " +
           GroupDigits(std::numeric_limits<std::uint64_t>::max());
    return false;
  }
  if (!digits || error != std::errc() || end != text.data() + text.size()) {
    *err = named + " no es un n\xC3\xBAmero de caracteres: debe ser un n\xC3\xBAmero entero de 0 a " +
           GroupDigits(std::numeric_limits<std::uint64_t>::max());
    return false;
  }
  *setting = count;
  return true;
}

// The door's limit and where it comes from: the machine's memory, or the
// variable when it is lower.
TextDoor WorkedOutDoor(const MemoryBounds& bounds, bool stream) {
  constexpr std::string_view kMachine = " caracteres en esta m\xC3\xA1quina, los que caben en su memoria";
  constexpr std::string_view kVariable = " caracteres, el l\xC3\xADmite que pone TARNELO_CLI_MAX_TEXT";
  const std::uint64_t limit = TextLimitFor(bounds, stream);
  std::optional<std::uint64_t> setting;
  std::string ignored;  // refused before any door is made (CheckTextLimitSetting)
  if (LimitSetting(&setting, &ignored) && setting && *setting <= limit)
    return {"tarnelo-cli", *setting, true, kVariable};
  return {"tarnelo-cli", limit, true, kMachine};
}

struct Doors {
  TextDoor file, stream;
};

const Doors& TheDoors() {
  static const Doors doors = [] {
    const MemoryBounds bounds = MachineMemoryBounds();
    // Under an address-space limit each thread that allocates would reserve
    // an arena of 64 MiB of its own; one arena keeps the threads' needs to
    // their stacks, which the limit counts.
#if defined(M_ARENA_MAX)
    if (bounds.address_space != 0) (void)mallopt(M_ARENA_MAX, 1);
#endif
    return Doors{WorkedOutDoor(bounds, false), WorkedOutDoor(bounds, true)};
  }();
  return doors;
}

}  // namespace

MemoryBounds MachineMemoryBounds() {
  MemoryBounds bounds;
  const std::string meminfo = FileText("/proc/meminfo");
  const std::uint64_t available = MeminfoField(meminfo, "MemAvailable:");
  if (available != 0) {
    bounds.available = available + MeminfoField(meminfo, "SwapFree:");
  } else {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) bounds.available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
  }
  bounds.address_space = Soft(RLIMIT_AS);
  bounds.data = Soft(RLIMIT_DATA);
  bounds.control_group = ControlGroupMemoryLimit(FileText("/proc/self/cgroup"), FileText);
  bounds.in_use = AddressSpaceInUse();
  bounds.thread_stack = ThreadStack();
  // The helpers kept for the loops on the threads (one fewer than the
  // threads), the encoders of an ordered output beside them (as many), and
  // the calling thread.
  bounds.threads = 2 * WorkerThreads();
  // A shorter text keeps every step on the calling thread.
  bounds.threads_from = kParallelMinText;
  return bounds;
}

const TextDoor& CliDoor(bool stream) { return stream ? TheDoors().stream : TheDoors().file; }

std::optional<std::uint64_t> TextLimitSetting() {
  std::optional<std::uint64_t> setting;
  std::string ignored;
  return LimitSetting(&setting, &ignored) ? setting : std::nullopt;
}

bool CheckTextLimitSetting(std::string* err) {
  std::optional<std::uint64_t> setting;
  return LimitSetting(&setting, err);
}

}  // namespace tarnelo
