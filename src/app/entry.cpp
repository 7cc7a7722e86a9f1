// The process entry and composition root: reads the options, maps the DOS drives, starts the
// display and the desktop, then runs the console library's WinMain, which runs the shell.
// The one place that joins the layers, through their public headers.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/config.h"
#include "app/desktop_client.h"
#include "app/history_file.h"
#include "app/options.h"
#include "platform/desktop.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/display/sdl_display.h"
#include "platform/display/tty_display.h"
#include "platform/dos/dos.h"
#include "platform/script.h"
#include "platform/server/null_display.h"
#include "platform/server/server.h"
#include "platform/signals.h"
#include "platform/win.h"
#include "shell/shell.h"
#include "winio/winio.h"

namespace {

[[noreturn]] void fail_start(const std::string& why) {
  std::fprintf(stderr, "tarnbeck: %s\n", why.c_str());
  std::exit(2);
}

uint32_t default_heap() {
  long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  unsigned long long avail = pages > 0 && size > 0 ? static_cast<unsigned long long>(pages) * size : 0;
  if (avail == 0 || avail > 0x7FFFFFFFull) avail = 0x7FFFFFFFull;
  return static_cast<uint32_t>(avail);
}

std::string self_path(const char* argv0) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<size_t>(n));
  return argv0 ? argv0 : "tarnbeck";
}

// The lasting history: --history's file, or on the terminal and pixel displays the user's
// own; none for headless runs or with "off". A failure is said once: on standard error when
// a script plays the user, else in a message box.
void set_history(const app::Options& o, app::Options::DisplayKind kind, const app::Environment& env,
                 bool interactive) {
  std::string path = o.history;
  if (path == "off") return;
  if (path.empty()) {
    if (kind == app::Options::DisplayKind::Headless) return;
    path = app::default_history_path(env);
    if (path.empty()) return;
  }
  if (path[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) path = std::string(cwd) + "/" + path;
  }
  auto file = std::make_shared<app::HistoryFile>(path);
  winio::HistoryStore store;
  store.load = [file](std::vector<std::string>* lines, std::string* why) { return file->load(lines, why); };
  store.save = [file](const std::string& line, std::string* why) { return file->add(line, why); };
  if (interactive && kind != app::Options::DisplayKind::Headless)
    store.report = [](const std::string& why) {
      winio::winio_warn(0, "Tarnbeck", "%s; the lines are kept for this run only", why.c_str());
    };
  else
    store.report = [](const std::string& why) {
      std::fprintf(stderr, "tarnbeck: %s; the lines are kept for this run only\n", why.c_str());
    };
  winio::winio_sethiststore(std::move(store));
}

// Runs after the console library's final wait, which was registered later.
void at_exit_finish() { platform::desktop_finish(); }

// The options of the command line and the configuration file; Help and Version end the run
// here, a refused option ends the start.
int read_options(int argc, char** argv, const app::Environment& env, app::Options* o) {
  std::string why;
  // Measured on the heap before the desktop takes it over with its own budget.
  const uint32_t least_heap = winio::winio_start_heap();
  switch (app::start_options(argc, argv, least_heap, env, o, &why)) {
    case app::ParseResult::Help:
      std::fputs(app::usage_text().c_str(), stdout);
      return 0;
    case app::ParseResult::Version:
      std::puts("tarnbeck 2.0");
      return 0;
    case app::ParseResult::Error:
      fail_start(why);
    case app::ParseResult::Run:
      break;
  }
  return -1;
}

// The DOS drives of the options (C: is the host's root without any), and the directory the
// program starts in.
void map_drives(const app::Options& o) {
  std::string why;
  for (size_t i = 0; i < o.drives.size(); ++i) {
    if (dos::parse_drive_option(o.drives[i], &why)) continue;
    const std::string& origin = o.drive_origins[i];
    fail_start(origin.empty() ? why : origin + ": " + why);
  }
  if (o.drives.empty() && !dos::map_drive('C', "/", "", false, &why)) fail_start(why);
  char cwd[4096];
  dos::set_start_directory(::getcwd(cwd, sizeof cwd) ? cwd : "/");
}

// The headless script, when one is given, and the hooks through which it acts while a
// command works.
struct ScriptRun {
  std::shared_ptr<platform::Script> script;
  std::function<void()> busy;
  std::function<bool()> busy_waiting;

  // The script plays the user; the run ends when it is done and the program waits.
  void play(const app::Options& o) {
    platform::set_end_when_idle(true);
    if (script) platform::play_script(script);
    if (busy) platform::set_busy_hook(std::move(busy));
    if (busy_waiting) platform::set_busy_waiting(std::move(busy_waiting));
    platform::set_dump_at_end(o.dump);
  }
};

// A persistent desktop's server: shown on no terminal until a client attaches one.
void start_server_desktop(int listen_fd, const std::string& socket_path, int cols, int rows, uint32_t heap) {
  platform::desktop_start(std::make_unique<platform::server::NullDisplay>(cols, rows), heap);
  platform::server::serve_desktop(listen_fd, socket_path);
}

void start_tty_desktop(const app::Options& o, bool tty_possible, uint32_t heap) {
  using namespace platform;
  std::string why;
  if (!tty_possible) fail_start("--display=tty needs a terminal on standard input and output");
  auto d = make_tty_display(&why);
  if (!d) fail_start(why);
  int term_cols = d->cols(), term_rows = d->rows();
  desktop_start(std::move(d), heap);
  if (o.screen_cols) {
    // A desktop smaller than the terminal sits in its top-left corner; a larger one is cut
    // to the terminal. A later terminal resize takes the terminal's size again.
    InputEvent ev;
    ev.kind = InputEvent::Resize;
    ev.x = std::min(o.screen_cols, term_cols);
    ev.y = std::min(o.screen_rows, term_rows);
    inject_input(ev);
  }
}

void start_sdl_desktop(const app::Options& o, ScriptRun* run, uint32_t heap) {
  std::string why;
  auto d = platform::make_sdl_display(o.screen_cols, o.screen_rows, o.scale, &why);
  if (!d) fail_start(why);
  platform::desktop_start(std::move(d), heap);
  // Without a script the user is at the window, and the run ends as they end it.
  if (run->script) {
    run->play(o);
  } else {
    platform::set_dump_at_end(o.dump);
  }
}

void start_headless_desktop(const app::Options& o, ScriptRun* run, uint32_t heap) {
  const int cols = o.screen_cols ? o.screen_cols : 80, rows = o.screen_rows ? o.screen_rows : 25;
  platform::desktop_start(std::make_unique<platform::HeadlessDisplay>(cols, rows), heap);
  run->play(o);
}

// Hands the started desktop to the console library, which runs the shell in it.
int run_shell(const app::Options& o, const char* argv0) {
  using namespace platform;
  winio::winio_typeahead(o.startup);
  install_signal_handlers();
  sh::set_progress_after(o.progress_after_ms);
  start_info().nCmdShow = o.show;
  start_info().module_path = self_path(argv0);
  start_info().cmdline = o.cmdline;
  std::atexit(at_exit_finish);
  static std::string cmdline = o.cmdline;
  winio::set_program_main(&sh::main);
  int r = winio::WinMain(1, 0, cmdline.c_str(), o.show);
  desktop_finish();
  return r == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using Kind = app::Options::DisplayKind;
  app::Options o;
  const app::Environment env = app::process_environment();
  if (const int status = read_options(argc, argv, env, &o); status >= 0) return status;
  if (o.list) return app::list_desktops();
  map_drives(o);

  // A persistent desktop: this process attaches to its server, or becomes that server.
  int listen_fd = -1, server_cols = 0, server_rows = 0;
  std::string socket_path;
  if (!o.desktop.empty()) {
    const int status = app::desktop_main(o, &listen_fd, &socket_path, &server_cols, &server_rows);
    if (status >= 0) return status;
  }

  const bool tty_possible = isatty(0) && isatty(1);
  Kind kind = o.display;
  if (kind == Kind::Auto) kind = (tty_possible && o.script.empty()) ? Kind::Tty : Kind::Headless;

  std::string why;
  ScriptRun run;
  if (!o.script.empty() &&
      !(run.script = platform::load_script_file(o.script, &why, &run.busy, &run.busy_waiting)))
    fail_start(why);

  const uint32_t heap = o.heap ? o.heap : default_heap();
  if (listen_fd >= 0) {
    kind = Kind::Tty;
    start_server_desktop(listen_fd, socket_path, server_cols, server_rows, heap);
  } else if (kind == Kind::Tty) {
    start_tty_desktop(o, tty_possible, heap);
  } else if (kind == Kind::Sdl) {
    start_sdl_desktop(o, &run, heap);
  } else {
    start_headless_desktop(o, &run, heap);
  }
  set_history(o, kind, env, !run.script);
  return run_shell(o, argv[0]);
}
