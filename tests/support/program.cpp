// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-program runs for the tests (see program.h).
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include <fcntl.h>
#include <signal.h>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A missing file and an empty one both give "", so callers that care about the difference have to
// test for existence.
std::string read_file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}


bool is_players_file(const std::string& name) {
  for (const char* saved : {"opt.tll", "cont.tll"}) {
    std::string n = saved;
    // the file itself, or the temporary copy of a save that was cut short
    if (name == n || name.compare(0, n.size() + 1, n + ".") == 0) return true;
  }
  return false;
}

TempMedia::TempMedia(const char* build_dir) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/quindle-test-XXXXXX";
  if (!mkdtemp(pattern)) {
    perror("mkdtemp");
    abort();
  }
  root_ = pattern;
  dir_ = root_ + "/media/";
  fs::create_directories(dir_);
  fs::path source = fs::path(build_dir) / "media";
  // An empty build_dir would turn source into the relative path "media", looked up in the working
  // directory. Returning here leaves the new media folder empty but usable.
  if (!build_dir[0] || !fs::is_directory(source)) return;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
    if (is_players_file(entry.path().filename().string())) continue;
    fs::copy(entry.path(), fs::path(dir_) / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) break;
  }
  // A failed copy is only reported: the object lives on with the files copied so far.
  if (ec) fprintf(stderr, "copying %s: %s\n", source.c_str(), ec.message().c_str());
}

TempMedia::~TempMedia() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void TempMedia::write(const std::string& name, const std::string& content) const {
  write_file_text(path(name), content);
}

void TempMedia::remove(const std::string& name) const {
  std::error_code ec;
  fs::remove(path(name), ec);
}

void TempMedia::write_or_remove(const std::string& name, const char* content) const {
  if (content)
    write(name, content);
  else
    remove(name);
}

bool TempMedia::exists(const std::string& name) const { return fs::exists(path(name)); }

std::string TempMedia::read(const std::string& name) const { return read_file_text(path(name)); }

// Blank lines are skipped without touching *ok; a short line clears *ok and is dropped, and
// parsing goes on with the next. Words from the 14th on go to extra, so a line of 15 words gives
// two entries there.
std::vector<TraceLine> parse_trace(const std::string& text, bool* ok) {
  std::vector<TraceLine> lines;
  if (ok) *ok = true;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream f(line);
    std::vector<std::string> w;
    std::string word;
    while (f >> word) w.push_back(word);
    if (w.size() < 13) {
      if (ok) *ok = false;
      continue;
    }
    TraceLine t;
    t.frame = atoi(w[0].c_str());
    t.screen = w[1];
    t.phase = w[2];
    t.frame_rate = atoi(w[3].c_str());
    t.level = atoi(w[4].c_str());
    t.piece_x = atoi(w[5].c_str());
    t.piece_y = atoi(w[6].c_str());
    t.move_direction = atoi(w[7].c_str());
    t.undo_count = atoi(w[8].c_str());
    t.sound_on = atoi(w[9].c_str());
    t.music_level = atoi(w[10].c_str());
    t.sfx_level = atoi(w[11].c_str());
    t.music_name = w[12];
    t.extra.assign(w.begin() + 13, w.end());
    lines.push_back(t);
  }
  return lines;
}

// The child's side of a start: output to files in cwd, optionally as an
// unprivileged user, SDL's dummy drivers unless env says otherwise, then the
// program. Never returns.
[[noreturn]] static void exec_program(const std::vector<std::string>& args, const std::string& cwd,
                         const char* binary, const std::vector<std::string>& env,
                         const std::string& out_path, const std::string& err_path,
                         bool unprivileged = false) {
  // The files are opened before chdir, since a relative cwd is already part of their paths and
  // would otherwise be applied twice. They are also opened before the rights are dropped, so an
  // unprivileged run can log into a folder it may not write to.
  int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
  dup2(out, 1);
  dup2(err, 2);
  if (unprivileged && !become_unprivileged()) _exit(126);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const std::string& e : env) {
    // Only the first '=' splits, so "A=b=c" sets A to "b=c"; an entry without '=' is ignored.
    size_t eq = e.find('=');
    if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  execv(binary, argv.data());
  // Reached only when execv failed. _exit ends the child without running the exit handlers it
  // inherited from the test process.
  _exit(127);
}

ProgramRun run_program_raw(const std::vector<std::string>& args, const std::string& cwd,
                           int timeout_seconds, const char* binary,
                           const std::vector<std::string>& env, bool unprivileged) {
  ProgramRun run;
  std::string out_path = cwd + "/.stdout", err_path = cwd + "/.stderr";
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    run.err = "fork failed";
    return run;
  }
  if (pid == 0) exec_program(args, cwd, binary, env, out_path, err_path, unprivileged);
  // The parent keeps the time: an alarm in the child would be lost when the test
  // runner ignores SIGALRM, and a hung run must still end.
  int status = 0;
  long waited_ms = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    // Time is counted in sleeps of 5 ms, so a timeout of 120 s allows 24000 rounds. Real time can
    // run longer on a loaded machine.
    if (waited_ms >= timeout_seconds * 1000L) {
      kill(pid, SIGKILL);
      // This wait blocks until the killed child is reaped, and fills status so that the run is
      // reported with signal 9 and status -1.
      waitpid(pid, &status, 0);
      break;
    }
    usleep(5000);
    waited_ms += 5;
  }
  if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  // The output is read only after the wait, when the program has finished writing, and the files
  // are then removed from cwd.
  run.out = read_file_text(out_path);
  run.err = read_file_text(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

BackgroundRun::BackgroundRun(const std::vector<std::string>& args, const std::string& cwd,
                             const std::vector<std::string>& env, const char* binary)
    : cwd_(cwd) {
  fflush(nullptr);
  pid_ = fork();
  if (pid_ == 0) exec_program(args, cwd, binary, env, cwd + "/.stdout", cwd + "/.stderr");
  // A failed fork counts as already ended. This keeps pid_ = -1 away from kill, which would take
  // it as every process the test may signal.
  if (pid_ < 0) ended_ = true;
}

BackgroundRun::~BackgroundRun() {
  if (!ended_) stop(SIGKILL);
}

void BackgroundRun::pause_ms(int ms) { usleep(ms * 1000); }

// Once waitpid has reaped the child, its number may be given to another process. ended_ therefore
// blocks every later waitpid and kill, and status_ keeps the result.
bool BackgroundRun::running() {
  if (ended_) return false;
  pid_t done = waitpid(pid_, &status_, WNOHANG);
  if (done == pid_ || (done < 0 && errno != EINTR)) ended_ = true;
  return !ended_;
}

int BackgroundRun::stop(int signal, int guard_seconds) {
  if (running()) {
    kill(pid_, signal);
    // The condition never holds, so the wait finishes when the program ends or the guard runs out.
    wait_until([] { return false; }, guard_seconds);
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      ended_ = true;
    }
  }
  // After a failed fork status_ is still 0, which would otherwise read as a clean exit.
  if (pid_ < 0) return -1;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void BackgroundRun::send(int signal) {
  if (running()) kill(pid_, signal);
}

std::string BackgroundRun::err() const { return read_file_text(cwd_ + "/.stderr"); }

ProgramRun run_program(const TempMedia& media, const std::string& script,
                       const std::vector<std::string>& args, int timeout_seconds,
                       const char* binary) {
  std::string script_path = media.root() + "/script.txt";
  std::string trace_path = media.root() + "/trace.txt";
  write_file_text(script_path, script);
  // A trace left by an earlier run on the same media would otherwise be taken for this run's if
  // the program ended before writing one.
  unlink(trace_path.c_str());
  std::vector<std::string> all = {"--media", media.dir(), "--script", script_path, "--trace",
                                  trace_path};
  all.insert(all.end(), args.begin(), args.end());
  ProgramRun run = run_program_raw(all, media.root(), timeout_seconds, binary);
  run.trace_text = read_file_text(trace_path);
  // A missing trace file gives an empty trace with trace_ok still true, so check that trace is not
  // empty before calling back() on it.
  run.trace = parse_trace(run.trace_text, &run.trace_ok);
  return run;
}
