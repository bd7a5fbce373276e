#include "app/outfile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

// The program named in the messages.
static const char* outProgram = "agvsim";

// The temporary files that exist now, for the signal handler: a name is
// complete before its entry is marked in use, and entries change only with
// the ending signals blocked.
static char tempNames[outFilesMax][outNameMax];
static volatile sig_atomic_t tempInUse[outFilesMax];

// The signals whose default action ends the program: sent from outside (the
// interrupt and quit keys, kill, a terminal that goes away, the user's
// signals, the timers, the resource limits, the real-time signals), and a
// reader of standard output that went away, and the faults the program could
// raise itself. Each is caught only where it has its default action at the
// start: one started ignored (nohup) stays ignored, one that someone else
// handles already (a sanitizer's fault handler, a profiler's timer) stays theirs.
static const int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2,
                                    SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGSYS,
#ifdef SIGSTKFLT
                                    SIGSTKFLT,
#endif
#ifdef SIGPWR
                                    SIGPWR,
#endif
                                    SIGTRAP};
static const int faultSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE};
#if defined(SIGRTMIN) && defined(SIGRTMAX)
constexpr bool realTimeSignals = true;
#else
constexpr bool realTimeSignals = false;
#define SIGRTMIN 0
#define SIGRTMAX (-1)
#endif

// The set of every ending signal, the real-time ones (those the C library
// leaves to programs) included.
static void endingset(sigset_t& set) {
  sigemptyset(&set);
  for (const int s : endingSignals) sigaddset(&set, s);
  for (const int s : faultSignals) sigaddset(&set, s);
  if (realTimeSignals)
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
}

// Removes every temporary file and ends the program by the signal that came:
// its default action, so the caller sees how it ended. unlink, signal and raise only.
static void onending(int sig) {
  for (int i = 0; i < outFilesMax; ++i)
    if (tempInUse[i]) unlink(tempNames[i]);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Blocks the ending signals while the table of temporary names changes.
struct SignalsHeld {
  sigset_t old;
  SignalsHeld() {
    sigset_t set;
    endingset(set);
    pthread_sigmask(SIG_BLOCK, &set, &old);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

// installs onending for sig where sig has its default action.
static void catchending(int sig) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) != 0) return;
  if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onending;
  endingset(sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

static int fail(const char* name, int error) {
  std::fprintf(stderr, "%s: cannot write %s: %s\n", outProgram, name, std::strerror(error));
  return 0;
}

// copies s into buf of outNameMax bytes; 0 when it does not fit.
static int copyname(char* buf, const char* s) {
  const size_t n = std::strlen(s);
  if (n >= static_cast<size_t>(outNameMax)) return 0;
  std::memcpy(buf, s, n + 1);
  return 1;
}

// length of the directory part of a name, its last '/' included (0: none).
static size_t dirlength(const char* name) {
  const char* slash = std::strrchr(name, '/');
  return slash ? static_cast<size_t>(slash - name) + 1 : 0;
}

// why the existing regular file target (st its status) may not be replaced
// by a rename, as errno; 0 when it may. The user must be allowed to write it,
// and in a sticky directory (/tmp) only the file's or the directory's owner
// may replace it.
static int unreplaceable(const char* target, const struct stat& st) {
  if (access(target, W_OK) != 0) return errno;
  const size_t dir = dirlength(target);
  char dirName[outNameMax];
  std::memcpy(dirName, target, dir);
  dirName[dir] = '\0';
  struct stat ds;
  const uid_t me = geteuid();
  if (me != 0 && stat(dir ? dirName : ".", &ds) == 0 && (ds.st_mode & S_ISVTX) && st.st_uid != me &&
      ds.st_uid != me)
    return EPERM;
  return 0;
}

int outstart(const char* program) {
  outProgram = program;
  const bool outClosed = fcntl(1, F_GETFD) == -1, errClosed = fcntl(2, F_GETFD) == -1;
  // Fill the closed ones, so a file opened later never becomes a standard
  // stream. A closed standard error becomes a device that takes no byte: a
  // call with nothing to say there succeeds, one that has something to say
  // fails when standard error is finished, as it would on a full disk.
  bool errFilled = !errClosed;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int nul = fd == 2 ? open("/dev/full", O_WRONLY) : -1;
    if (fd == 2) errFilled = nul >= 0;
    if (nul < 0) nul = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (nul >= 0 && nul != fd) {
      dup2(nul, fd);
      close(nul);
    }
  }
  if (outClosed) {
    if (!errClosed) fail("standard output", EBADF);
    return 0;
  }
  if (!errFilled) return 0;  // no message could be seen, nor any failure to write one
  for (const int s : endingSignals) catchending(s);
  for (const int s : faultSignals) catchending(s);
  if (realTimeSignals)
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) catchending(s);
  return 1;
}

int outprepare(OutFile& o, const char* name) {
  o.asked = name;
  o.target[0] = o.resolved[0] = '\0';
  o.exists = o.direct = false;
  o.dev = 0;
  o.ino = 0;
  o.mode = 0;
  o.gid = 0;
  o.slot = -1;
  o.f = nullptr;
  if (!name) return 1;
  if (name[0] == '\0') {
    std::fprintf(stderr, "%s: cannot write a file of no name: the name given is empty\n", outProgram);
    return 0;
  }
  if (!copyname(o.target, name)) return fail(name, ENAMETOOLONG);
  struct stat st;
  if (stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    // a device, a pipe, /dev/stdout: written in place, by the name given (a
    // link into /proc names no file a path could reach)
    o.exists = o.direct = true;
    o.dev = st.st_dev;
    o.ino = st.st_ino;
    copyname(o.resolved, o.target);
    return 1;
  }
  // Follow the chain of links to the file the last one names (which may not exist yet).
  constexpr int linksMax = 40;
  int links = 0;
  for (;; ++links) {
    struct stat ls;
    if (lstat(o.target, &ls) != 0) {
      if (errno == ENOENT) break;
      return fail(name, errno);
    }
    if (!S_ISLNK(ls.st_mode)) break;
    if (links == linksMax) return fail(name, ELOOP);
    char link[outNameMax];
    const ssize_t n = readlink(o.target, link, sizeof link - 1);
    if (n < 0) return fail(name, errno);
    link[n] = '\0';
    // a relative link is read from the link's own directory
    const size_t dir = link[0] == '/' ? 0 : dirlength(o.target);
    if (dir + static_cast<size_t>(n) >= static_cast<size_t>(outNameMax)) return fail(name, ENAMETOOLONG);
    std::memmove(o.target + dir, link, static_cast<size_t>(n) + 1);
  }
  if (stat(o.target, &st) == 0) {
    o.exists = true;
    o.direct = !S_ISREG(st.st_mode);
    o.dev = st.st_dev;
    o.ino = st.st_ino;
    o.mode = st.st_mode & 07777;
    o.gid = st.st_gid;
    // refused now, not after the computation when the rename fails
    if (!o.direct) {
      const int error = unreplaceable(o.target, st);
      if (error) return fail(name, error);
    }
  }
  // The directory's real path and the file's own name: two spellings of one file compare equal.
  const size_t dir = dirlength(o.target);
  char dirName[outNameMax];
  std::memcpy(dirName, o.target, dir);
  dirName[dir] = '\0';
  char real[PATH_MAX];
  const char* base = o.target + dir;
  if (realpath(dir ? dirName : ".", real) == nullptr) {
    copyname(o.resolved, o.target);  // its directory is missing: outopen will say so
  } else {
    const size_t r = std::strcmp(real, "/") == 0 ? 0 : std::strlen(real), b = std::strlen(base);
    if (r + 1 + b >= static_cast<size_t>(outNameMax)) return fail(name, ENAMETOOLONG);
    std::memcpy(o.resolved, real, r);
    o.resolved[r] = '/';
    std::memcpy(o.resolved + r + 1, base, b + 1);
  }
  return 1;
}

bool outsame(const OutFile& a, const OutFile& b) {
  if (!a.asked || !b.asked || a.direct || b.direct) return false;
  if (std::strcmp(a.resolved, b.resolved) == 0) return true;
  return a.exists && b.exists && a.dev == b.dev && a.ino == b.ino;
}

bool outisstdout(const OutFile& o) {
  struct stat st;
  return o.asked && o.exists && !o.direct && fstat(1, &st) == 0 && st.st_dev == o.dev && st.st_ino == o.ino;
}

int outopen(OutFile& o) {
  if (!o.asked) return 1;
  if (o.direct) {
    o.f = std::fopen(o.target, "w");
    return o.f ? 1 : fail(o.asked, errno);
  }
  static const char tempBase[] = ".agvsim-XXXXXX";
  const size_t dir = dirlength(o.target);
  if (dir + sizeof tempBase > static_cast<size_t>(outNameMax)) return fail(o.asked, ENAMETOOLONG);
  int fd = -1, error = 0;
  {
    const SignalsHeld held;
    int slot = 0;
    while (slot < outFilesMax && tempInUse[slot]) ++slot;
    if (slot == outFilesMax) return fail(o.asked, EMFILE);
    char* temp = tempNames[slot];
    std::memcpy(temp, o.target, dir);
    std::memcpy(temp + dir, tempBase, sizeof tempBase);
    fd = mkstemp(temp);
    if (fd < 0) return fail(o.asked, errno);
    tempInUse[slot] = 1;
    o.slot = slot;
  }
  // mkstemp makes the file private: a replaced file keeps its mode and (where
  // the user may) its group, a new one gets the usual mode.
  mode_t mode = o.mode;
  if (!o.exists) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  } else if (fchown(fd, static_cast<uid_t>(-1), o.gid) != 0) {
    // a group the user is not in: the file keeps the user's group, as any new file
  }
  if (fchmod(fd, mode) != 0) error = errno;
  if (!error) {
    o.f = fdopen(fd, "w");
    if (!o.f) error = errno;
  }
  if (error) {
    close(fd);
    outdrop(o);
    return fail(o.asked, error);
  }
  return 1;
}

int outfinish(OutFile& o) {
  if (!o.f) return 1;
  errno = 0;
  const bool written = std::fflush(o.f) == 0 && !std::ferror(o.f);
  int error = errno;
  const bool closed = std::fclose(o.f) == 0;
  if (written && !closed) error = errno;
  o.f = nullptr;
  if (written && closed) return 1;
  return fail(o.asked, error ? error : EIO);
}

int outcommit(OutFile& o) {
  if (o.slot < 0) return 1;
  const SignalsHeld held;
  if (std::rename(tempNames[o.slot], o.target) != 0) return fail(o.asked, errno);
  tempInUse[o.slot] = 0;
  o.slot = -1;
  return 1;
}

int outcheck(const OutFile& o) {
  if (o.slot < 0) return 1;
  struct stat st;
  if (stat(o.target, &st) != 0) return errno == ENOENT ? 1 : fail(o.asked, errno);
  // what took the name meanwhile: a rename would replace a device or a pipe,
  // and fail on a directory, after the outputs before it had taken their names
  if (S_ISDIR(st.st_mode)) return fail(o.asked, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "%s: cannot write %s: it is no longer a regular file\n", outProgram, o.asked);
    return 0;
  }
  const int error = unreplaceable(o.target, st);
  return error ? fail(o.asked, error) : 1;
}

// prints, after label, the names of the outputs of outs whose commit is done
// (done) or not, as "label a, b"; nothing when there are none. 1 when it printed.
static int listoutputs(const char* label, const OutFile outs[], const bool committed[], int n, bool done) {
  int listed = 0;
  for (int i = 0; i < n; ++i) {
    if (!outs[i].asked || outs[i].direct || committed[i] != done) continue;
    std::fprintf(stderr, "%s %s", listed ? "," : label, outs[i].asked);
    listed = 1;
  }
  return listed;
}

int outcommitall(OutFile outs[], int n) {
  bool committed[outFilesMax] = {};
  bool fine = n <= outFilesMax;
  for (int i = 0; i < n && fine; ++i) fine = outcheck(outs[i]) != 0;
  for (int i = 0; i < n && fine; ++i) {
    if (outs[i].slot < 0) continue;  // not given, or written in place
    fine = outcommit(outs[i]) != 0;
    committed[i] = fine;
  }
  if (fine) return 1;
  // Those that took their names keep them: the earlier files are gone already,
  // and taking the new ones away too would leave the user neither.
  std::fprintf(stderr, "%s:", outProgram);
  const int replaced = listoutputs(" replaced:", outs, committed, n, true);
  listoutputs(replaced ? "; not replaced:" : " not replaced:", outs, committed, n, false);
  std::fputc('\n', stderr);
  return 0;
}

bool outisinput(const OutFile& o, const char* input) {
  if (!o.asked || o.direct || !input) return false;
  struct stat st;
  if (o.exists && stat(input, &st) == 0 && st.st_dev == o.dev && st.st_ino == o.ino) return true;
  // an input that does not exist yet cannot be read: only the same file counts
  return false;
}

void outdrop(OutFile& o) {
  if (o.f) std::fclose(o.f);
  o.f = nullptr;
  if (o.slot < 0) return;
  const SignalsHeld held;
  unlink(tempNames[o.slot]);
  tempInUse[o.slot] = 0;
  o.slot = -1;
}

int outfinishstream(FILE* f, const char* label) {
  const bool written = std::fflush(f) == 0 && !std::ferror(f);
  int error = errno;
  // standard error stays open for the messages that may follow
  const bool closed = f == stderr || std::fclose(f) == 0;
  if (written && !closed) error = errno;
  if (written && closed) return 1;
  if (f != stderr) fail(label, error ? error : EIO);
  return 0;
}
