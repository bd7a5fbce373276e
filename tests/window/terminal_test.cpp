// The real program on a pseudo-terminal, as a user at a console meets it: the
// key at "任意キーで描画画面へ" taken whole whatever it sends, the terminal's
// mode given back when a signal ends the program in single-key mode, and the
// last console line ended when the program ends. At a terminal the program
// first checks that its display opens, so each run gets a private X server
// for that check; the server is gone by the time the dialogue reaches its key,
// so the program ends right after the key, when the window cannot be opened.
// Without any display it refuses to start the dialogue at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "session.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const cosineAnswers = "1\n1 2 2\n1\n";
const std::string keyPrompt = "\n\n任意キーで描画画面へ       ";
const std::string menuPrompt = "\n Input I= ";

// The program with a terminal of its own. The test holds the master side and
// keeps the slave side open too, so that it can look at the terminal's mode
// and at the input still queued in it after the program has ended.
struct Terminal {
  int master = -1;
  int slave = -1;
  pid_t child = 0;
  std::string output;  // everything the program wrote, line ends as "\n"
  int status = 0;      // wait status once ended
  bool errorsOnTerminal = false;  // standard error to the terminal too (else discarded)

  // Starts the program on the terminal with a display for its start-up check
  // and waits until the dialogue has begun; then the display goes away again.
  bool start() {
    Session x;
    if (!startXServer(x)) return false;
    // the test's own connection must close before its server ends
    XCloseDisplay(x.dpy);
    const bool started = startWithDisplay(x.display.c_str()) && waitFor(menuPrompt);
    kill(x.xvfb, SIGTERM);
    waitpid(x.xvfb, nullptr, 0);
    return started;
  }

  // Starts the program on the terminal with DISPLAY set to display (unset when null).
  bool startWithDisplay(const char* display, const char* lang = nullptr) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    const char* name = ptsname(master);
    if (name == nullptr) return false;
    slave = open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) return false;
    child = fork();
    if (child == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      if (errorsOnTerminal) {
        dup2(slave, 2);
      } else {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);  // the window library's complaint about the display
      }
      close(master);
      if (display != nullptr)
        setenv("DISPLAY", display, 1);
      else
        unsetenv("DISPLAY");
      // freeglut's exit without a display leaks inside X11; not ours
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      const rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      signal(SIGINT, SIG_DFL);
      signal(SIGQUIT, SIG_DFL);
      signal(SIGHUP, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      if (lang != nullptr)
        execl(AGVSIM_BIN, "agvsim", "--lang", lang, static_cast<char*>(nullptr));
      else
        execl(AGVSIM_BIN, "agvsim", static_cast<char*>(nullptr));
      _exit(127);
    }
    return child > 0;
  }

  // Reads what the program wrote for up to ms milliseconds (returns early on data).
  void pump(int ms) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0 || !(p.revents & POLLIN)) return;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    for (ssize_t i = 0; i < n; i++)
      if (buf[i] != '\r') output.push_back(buf[i]);
  }

  bool waitFor(const std::string& text, double seconds = 60.0) {
    const auto t0 = Clock::now();
    while (output.find(text) == std::string::npos) {
      if (std::chrono::duration<double>(Clock::now() - t0).count() > seconds) return false;
      pump(50);
    }
    return true;
  }

  // Waits until the program has switched the terminal to single-key mode.
  bool waitSingleKeyMode(double seconds = 60.0) {
    const auto t0 = Clock::now();
    for (;;) {
      termios t;
      if (tcgetattr(slave, &t) == 0 && !(t.c_lflag & ICANON)) return true;
      if (std::chrono::duration<double>(Clock::now() - t0).count() > seconds) return false;
      pump(10);
    }
  }

  void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }

  // Waits for the program to end, reading its last words; false on time-out.
  bool waitEnd(double seconds = 60.0) {
    const auto t0 = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
      pump(20);
      if (waitpid(child, &status, WNOHANG) == child) {
        child = 0;
        for (int i = 0; i < 5; i++) pump(20);
        return true;
      }
    }
    return false;
  }

  // Bytes typed but never read by the program.
  int pendingInput() {
    int n = -1;
    ioctl(slave, FIONREAD, &n);
    return n;
  }

  bool canonicalWithEcho() {
    termios t;
    if (tcgetattr(slave, &t) != 0) return false;
    return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
  }

  ~Terminal() {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

// The dialogue up to the key prompt, waiting until the key read has the terminal.
void reachKey(Terminal& t) {
  ASSERT_TRUE(t.start());
  ASSERT_TRUE(t.waitFor(menuPrompt));
  t.type(cosineAnswers);
  ASSERT_TRUE(t.waitFor(keyPrompt)) << t.output;
  ASSERT_TRUE(t.waitSingleKeyMode()) << t.output;
}

struct KeyCase {
  const char* name;
  std::string bytes;  // what the terminal sends for the key
  std::string echo;   // printed after the prompt, up to the program's end
};

// Whatever the key sends, all of it is taken: nothing is left queued for the
// next answer (the path menu after 'c' in the window would read it first).
TEST(Terminal, TheKeyIsTakenWholeAndEchoedOnlyWhenPrintable) {
  const KeyCase cases[] = {
      {"arrow up", "\x1b[A", " \n"},
      {"F5", "\x1b[15~", " \n"},
      {"a three-byte UTF-8 character", "\xe3\x81\x82", " \n"},
      {"Esc", "\x1b", " \n"},
      {"a letter", "x", " x\n"},
      {"Enter", "\r", " \n"},  // the terminal turns it into a line break; no second one
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal t;
    reachKey(t);
    t.type(c.bytes);
    ASSERT_TRUE(t.waitEnd()) << t.output;
    const size_t at = t.output.rfind(keyPrompt);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(t.output.substr(at + keyPrompt.size()), c.echo);
    EXPECT_EQ(t.pendingInput(), 0);
    EXPECT_TRUE(t.canonicalWithEcho());
  }
}

struct SignalCase {
  const char* name;
  int sig;
  const char* typed;  // the terminal's key for it, or nullptr to send it with kill
};

// In single-key mode a signal gives the terminal back its line mode and echo,
// ends the last line, and ends the program as the signal itself would.
TEST(Terminal, ASignalInSingleKeyModeRestoresTheTerminalAndEndsAsTheSignal) {
  const SignalCase cases[] = {
      {"Ctrl-C", SIGINT, "\x03"},
      {"the quit key", SIGQUIT, "\x1c"},
      {"kill", SIGTERM, nullptr},
      {"hang-up", SIGHUP, nullptr},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal t;
    reachKey(t);
    if (c.typed != nullptr) {
      t.type(c.typed);
    } else {
      kill(t.child, c.sig);
    }
    ASSERT_TRUE(t.waitEnd()) << t.output;
    ASSERT_TRUE(WIFSIGNALED(t.status)) << t.status;
    EXPECT_EQ(WTERMSIG(t.status), c.sig);
    EXPECT_TRUE(t.canonicalWithEcho());
    const size_t at = t.output.rfind(keyPrompt);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(t.output.substr(at + keyPrompt.size()), "\n");
  }
}

// At a numeric prompt the terminal is in line mode anyway; the signal still
// ends the last line, and the program ends as the signal would.
TEST(Terminal, ASignalAtAPromptEndsTheLastLine) {
  Terminal t;
  ASSERT_TRUE(t.start());
  ASSERT_TRUE(t.waitFor(menuPrompt));
  kill(t.child, SIGTERM);
  ASSERT_TRUE(t.waitEnd()) << t.output;
  ASSERT_TRUE(WIFSIGNALED(t.status));
  EXPECT_EQ(WTERMSIG(t.status), SIGTERM);
  EXPECT_EQ(t.output.substr(t.output.size() - menuPrompt.size() - 1), menuPrompt + "\n");
}

// Ctrl-D at a prompt ends the input: the message, on a line of its own.
TEST(Terminal, EndOfInputEndsTheMessageLine) {
  Terminal t;
  ASSERT_TRUE(t.start());
  ASSERT_TRUE(t.waitFor(menuPrompt));
  t.type("\x04");
  ASSERT_TRUE(t.waitEnd()) << t.output;
  ASSERT_TRUE(WIFEXITED(t.status));
  EXPECT_EQ(WEXITSTATUS(t.status), 1);
  const std::string end = menuPrompt + "\n入力が終了した．プログラムを終了する\n";
  ASSERT_GE(t.output.size(), end.size());
  EXPECT_EQ(t.output.substr(t.output.size() - end.size()), end);
}

// At a terminal without a display the user would answer the whole dialogue
// only to find that no window opens: the program says so first, naming the
// display it tried and the exporter, and ends with status 1.
TEST(Terminal, WithoutADisplayItSaysSoBeforeTheDialogue) {
  struct Case {
    const char* display;  // DISPLAY, or null for none
    const char* lang;
    const char* message;
  } cases[] = {
      {nullptr, nullptr,
       "agvsim: ディスプレイがない（DISPLAY も -display もない）．窓なしで計算するには agvsim-export を使う\n"},
      {":9999", nullptr, "agvsim: ディスプレイ :9999 を開けない．窓なしで計算するには agvsim-export を使う\n"},
      {nullptr, "en",
       "agvsim: no display (neither DISPLAY nor -display is set); agvsim-export computes the runs without a "
       "window\n"},
      {":9999", "en", "agvsim: cannot open the display :9999; agvsim-export computes the runs without a window\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.display ? c.display : "no display") << " " << (c.lang ? c.lang : "ja"));
    Terminal t;
    t.errorsOnTerminal = true;
    ASSERT_TRUE(t.startWithDisplay(c.display, c.lang));
    ASSERT_TRUE(t.waitEnd()) << t.output;
    ASSERT_TRUE(WIFEXITED(t.status)) << t.status;
    EXPECT_EQ(WEXITSTATUS(t.status), 1);
    EXPECT_EQ(t.output, c.message);
    EXPECT_TRUE(t.canonicalWithEcho());
  }
}

}  // namespace
