// What a screen reader gets over D-Bus: the real program started on an
// accessibility bus of its own (the test runs under dbus-run-session and
// Xvfb), read by an AT-SPI client in this process as Orca reads it. The
// form is driven through AT-SPI too: the text typed into its box, the
// button pressed, a view opened from its menu; the message of a file that
// cannot be opened at start-up read and answered. Exits 0 when all of it reads
// back as shown, 1 with the faults listed.
#include <atspi/atspi.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

int g_faults = 0;

void Expect(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "FALLO: %s\n", what.c_str());
  ++g_faults;
}

std::string Taken(gchar* text) {
  std::string copy = text != nullptr ? text : "(null)";
  g_free(text);
  return copy;
}

std::string NameOf(AtspiAccessible* accessible) {
  return accessible != nullptr ? Taken(atspi_accessible_get_name(accessible, nullptr)) : "";
}

// The first accessible under `root` (depth first) that `match` takes; the
// cells of tables are not walked. The caller unrefs it.
AtspiAccessible* Find(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& match, int depth = 0) {
  if (root == nullptr || depth > 40) return nullptr;
  if (match(root)) return ATSPI_ACCESSIBLE(g_object_ref(root));
  const AtspiRole role = atspi_accessible_get_role(root, nullptr);
  if (role == ATSPI_ROLE_TABLE || role == ATSPI_ROLE_TREE) return nullptr;
  const gint children = atspi_accessible_get_child_count(root, nullptr);
  for (gint i = 0; i < children; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(root, i, nullptr);
    AtspiAccessible* found = Find(child, match, depth + 1);
    if (child != nullptr) g_object_unref(child);
    if (found != nullptr) return found;
  }
  return nullptr;
}

auto RoleNamed(AtspiRole role, const std::string& name, bool prefix = false) {
  return [role, name, prefix](AtspiAccessible* a) {
    if (atspi_accessible_get_role(a, nullptr) != role) return false;
    const std::string seen = NameOf(a);
    return prefix ? seen.rfind(name, 0) == 0 : seen == name;
  };
}

// Polls `done` for up to 30 s: the program answers as its main loop gets to it.
bool Within(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The program started with HOME in `home`, and `file` to open unless empty.
pid_t Start(const char* program, const char* home, const std::string& file = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", home, 1);
    if (file.empty())
      execl(program, program, static_cast<char*>(nullptr));
    else
      execl(program, program, file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The application of process `pid` once it holds what `ready` finds; null
// if it never does. The caller unrefs it.
AtspiAccessible* AppOf(AtspiAccessible* desktop, pid_t pid, const std::function<bool(AtspiAccessible*)>& ready) {
  AtspiAccessible* app = nullptr;
  Within([&] {
    if (app != nullptr) g_object_unref(app);
    app = Find(desktop, [pid](AtspiAccessible* a) {
      return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_APPLICATION &&
             static_cast<pid_t>(atspi_accessible_get_process_id(a, nullptr)) == pid;
    });
    AtspiAccessible* found = app != nullptr ? Find(app, ready) : nullptr;
    if (found != nullptr) g_object_unref(found);
    return found != nullptr;
  });
  return app;
}

// A file named at start-up that cannot be opened: the message is read and
// its button pressed as a screen reader's user would, and the program ends
// with status 1.
void StartUpFileThatCannotBeOpened(AtspiAccessible* desktop, const char* program, const char* home) {
  const std::string missing = std::string(home) + "/no-existe.txt";
  const pid_t pid = Start(program, home, missing);
  const auto text_naming = [&](AtspiAccessible* a) {
    return atspi_accessible_get_role(a, nullptr) == ATSPI_ROLE_LABEL &&
           NameOf(a).find("«" + missing + "»") != std::string::npos;
  };
  AtspiAccessible* app = AppOf(desktop, pid, text_naming);
  Expect(app != nullptr, "no aparece el mensaje que dice que «" + missing + "» no se abre");
  AtspiAccessible* button = app != nullptr ? Find(app, RoleNamed(ATSPI_ROLE_PUSH_BUTTON, "", true)) : nullptr;
  Expect(button != nullptr, "el mensaje no tiene botón");
  if (button != nullptr) atspi_action_do_action(atspi_accessible_get_action_iface(button), 0, nullptr);
  int status = -1;
  const bool ended = Within([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  Expect(ended && WIFEXITED(status) && WEXITSTATUS(status) == 1,
         "tras el mensaje el programa no termina con el estado 1 (estado " + std::to_string(status) + ")");
  if (button != nullptr) g_object_unref(button);
  if (app != nullptr) g_object_unref(app);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PROGRAMA\n", argv[0]);
    return 2;
  }
  char home[] = "/tmp/tarnelo-atspi-XXXXXX";
  if (mkdtemp(home) == nullptr) return 1;
  const pid_t program = Start(argv[1], home);
  atspi_init();
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* app = AppOf(desktop, program, RoleNamed(ATSPI_ROLE_PUSH_BUTTON, "Codificar"));
  Expect(app != nullptr, "el programa no aparece en el bus de accesibilidad");
  if (app != nullptr) {
    AtspiAccessible* box = Find(app, RoleNamed(ATSPI_ROLE_TEXT, "PASOS A SEGUIR"));
    AtspiAccessible* button = Find(app, RoleNamed(ATSPI_ROLE_PUSH_BUTTON, "Codificar"));
    AtspiAccessible* encoded = Find(app, RoleNamed(ATSPI_ROLE_TEXT, "Texto codificado mediante algoritmo HUFFMANN"));
    Expect(box && button && encoded, "faltan la caja del texto, el botón o el texto codificado");
    AtspiText* text = encoded != nullptr ? atspi_accessible_get_text_iface(encoded) : nullptr;
    Expect(text != nullptr, "el texto codificado no tiene la interfaz de texto");
    if (box && button && text) {
      atspi_editable_text_set_text_contents(atspi_accessible_get_editable_text_iface(box), "abracadabra", nullptr);
      atspi_action_do_action(atspi_accessible_get_action_iface(button), 0, nullptr);
      const std::string expected = " 1 01 000 1 0010 1 0011 1 01 000 1";
      std::string read;
      Within([&] { return (read = Taken(atspi_text_get_text(text, 0, -1, nullptr))) == expected; });
      Expect(read == expected, "getText da «" + read + "»");
      Expect(atspi_text_get_character_count(text, nullptr) == 34, "la cuenta de caracteres");
      AtspiTextRange* word = atspi_text_get_string_at_offset(text, 3, ATSPI_TEXT_GRANULARITY_WORD, nullptr);
      Expect(word != nullptr && std::string(word->content) == "01 " && word->start_offset == 3 && word->end_offset == 6,
             "la palabra en el carácter 3");
      if (word != nullptr) g_boxed_free(ATSPI_TYPE_TEXT_RANGE, word);
      atspi_text_set_selection(text, 0, 3, 5, nullptr);
      AtspiRange* selection = atspi_text_get_selection(text, 0, nullptr);
      Expect(selection != nullptr && selection->start_offset == 3 && selection->end_offset == 5, "la selección");
      if (selection != nullptr) g_free(selection);
      Expect(atspi_text_get_caret_offset(text, nullptr) == 5, "el cursor tras la selección");
    }
    // The reduction table, opened from the "Ver" menu.
    AtspiAccessible* item = Find(app, RoleNamed(ATSPI_ROLE_MENU_ITEM, "Tabla de reducci", true));
    Expect(item != nullptr, "no hay orden de menú «Tabla de reducción»");
    if (item != nullptr) atspi_action_do_action(atspi_accessible_get_action_iface(item), 0, nullptr);
    AtspiAccessible* table = nullptr;
    Within([&] { return (table = Find(app, RoleNamed(ATSPI_ROLE_TABLE, "Tabla de reducción"))) != nullptr; });
    Expect(table != nullptr, "la tabla de reducción no aparece como tabla");
    if (AtspiTable* cells = table != nullptr ? atspi_accessible_get_table_iface(table) : nullptr) {
      Expect(atspi_table_get_n_rows(cells, nullptr) == 5, "las filas de la tabla");
      Expect(atspi_table_get_n_columns(cells, nullptr) >= 4, "las columnas de la tabla");
      Expect(NameOf(atspi_table_get_column_header(cells, 0, nullptr)) == "Símbolo", "la cabecera de la columna 0");
      Expect(NameOf(atspi_table_get_accessible_at(cells, 0, 0, nullptr)) == "a", "la celda (0, 0)");
    }
  }
  kill(program, SIGTERM);
  waitpid(program, nullptr, 0);
  StartUpFileThatCannotBeOpened(desktop, argv[1], home);
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  if (g_faults == 0) std::printf("AT-SPI: todo leído como se muestra\n");
  return g_faults == 0 ? 0 : 1;
}
