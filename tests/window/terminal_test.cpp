// The real program on a pseudo-terminal, as a user at a console meets it: the
// key at "任意キーで描画画面へ" taken whole whatever it sends, the terminal's
// mode given back when a signal ends the program in single-key mode or the
// stop key stops it, single-key mode taken up again when it is continued, and
// the last console line ended when the program ends. At a terminal the
// program first checks that its display opens, so each run gets a private X
// server for that check; the server is gone by the time the dialogue reaches
// its key, so the program ends right after the key, when the window cannot be
// opened. Without any display it refuses to start the dialogue at all.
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
#include <cstdio>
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
  pid_t program = 0;   // the program itself: child, or the job of startJob
  std::string output;  // everything the program wrote, line ends as "\n"
  int status = 0;      // wait status once ended
  const char* display = nullptr;  // DISPLAY of the program (unset when null)
  const char* lang = nullptr;     // its --lang, or null for none
  bool errorsOnTerminal = false;  // its standard error to the terminal too (else discarded)
  bool placed = false;            // its window wholly on the screen, where a test can look at it

  bool openTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    const char* name = ptsname(master);
    if (name == nullptr) return false;
    slave = open(name, O_RDWR | O_NOCTTY);
    return slave >= 0;
  }

  // In a forked child: the program on the terminal, which must be the
  // child's controlling terminal already.
  [[noreturn]] void execProgram() {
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
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGTSTP, SIGTTOU, SIGTTIN}) signal(sig, SIG_DFL);
    if (placed)
      execl(AGVSIM_BIN, "agvsim", "-geometry", "800x800+0+0", static_cast<char*>(nullptr));
    else if (lang != nullptr)
      execl(AGVSIM_BIN, "agvsim", "--lang", lang, static_cast<char*>(nullptr));
    else
      execl(AGVSIM_BIN, "agvsim", static_cast<char*>(nullptr));
    _exit(127);
  }

  // Starts the program by launch with a private display for its start-up
  // check and waits until the dialogue has begun; then the display goes away.
  bool withDisplay(bool (Terminal::*launch)()) {
    Session x;
    if (!startXServer(x)) return false;
    XCloseDisplay(x.dpy);  // the test's own connection closes before its server ends
    display = x.display.c_str();
    const bool started = (this->*launch)() && waitFor(menuPrompt);
    display = nullptr;
    endServer(x.xvfb);
    return started;
  }

  // The program at its first prompt, in a session of its own.
  bool start() { return withDisplay(&Terminal::launch); }
  // The program at its first prompt, as a shell's foreground job.
  bool startJob() { return withDisplay(&Terminal::launchJob); }

  // Starts the program in a session of its own, with the terminal as its
  // controlling terminal and DISPLAY as display says.
  bool launch() {
    if (!openTerminal()) return false;
    child = fork();
    if (child == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      execProgram();
    }
    program = child;
    return child > 0;
  }

  // The program as a shell's foreground job: a stand-in shell leads the
  // session and waits for it, and the program runs in a process group of its
  // own that holds the terminal. Run as the session's leader, its group would
  // be orphaned, and the system discards the stop key's signal to such a group.
  // The stand-in ends with the program's exit status, or 128 + its signal.
  bool launchJob() {
    if (!openTerminal()) return false;
    int pids[2];
    if (pipe(pids) != 0) return false;
    child = fork();
    if (child == 0) {
      close(pids[0]);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      const pid_t job = fork();
      if (job == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);  // taking the terminal from the background
        tcsetpgrp(slave, getpid());
        execProgram();
      }
      setpgid(job, job);
      const ssize_t sent = write(pids[1], &job, sizeof job);
      (void)sent;
      int st = 0;
      waitpid(job, &st, 0);  // a stopped job is not an ended one
      _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    }
    close(pids[1]);
    const ssize_t got = child > 0 ? read(pids[0], &program, sizeof program) : 0;
    close(pids[0]);
    return got == static_cast<ssize_t>(sizeof program) && program > 0;
  }

  // The scheduling state of the program ('T' when stopped), '?' if unknown.
  char state() const {
    const std::string stat = "/proc/" + std::to_string(program) + "/stat";
    FILE* f = std::fopen(stat.c_str(), "r");
    if (f == nullptr) return '?';
    char buf[512] = "";
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* paren = std::strrchr(buf, ')');  // the name may hold blanks
    return paren != nullptr && paren[1] == ' ' ? paren[2] : '?';
  }

  bool waitStopped(double seconds = 60.0) {
    const auto t0 = Clock::now();
    while (state() != 'T') {
      if (std::chrono::duration<double>(Clock::now() - t0).count() > seconds) return false;
      pump(10);
    }
    return true;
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
    if (program > 0 && program != child && child > 0) kill(program, SIGKILL);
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

// Ctrl-Z at the key: while the program is stopped the terminal has its line
// mode and echo back, for the shell; continued, the program takes single-key
// mode up again and takes one key without Enter. Twice, since the stop key's
// handling must be there again after the first stop.
TEST(Terminal, TheStopKeyGivesTheModeBackAndContinuingTakesTheKeyAgain) {
  Terminal t;
  ASSERT_TRUE(t.startJob());
  ASSERT_TRUE(t.waitFor(menuPrompt));
  t.type(cosineAnswers);
  ASSERT_TRUE(t.waitFor(keyPrompt)) << t.output;
  ASSERT_TRUE(t.waitSingleKeyMode()) << t.output;
  for (int round = 1; round <= 2; round++) {
    SCOPED_TRACE(round);
    t.type("\x1a");
    ASSERT_TRUE(t.waitStopped()) << "state " << t.state();
    EXPECT_TRUE(t.canonicalWithEcho());
    // as a shell does at its prompt while the job is stopped: line mode, echo
    termios line;
    ASSERT_EQ(tcgetattr(t.slave, &line), 0);
    line.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(t.slave, TCSANOW, &line), 0);
    kill(t.program, SIGCONT);
    ASSERT_TRUE(t.waitSingleKeyMode());
    termios mode;
    ASSERT_EQ(tcgetattr(t.slave, &mode), 0);
    EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), 0u);
  }
  t.type("x");
  ASSERT_TRUE(t.waitEnd()) << t.output;
  const size_t at = t.output.rfind(keyPrompt);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(t.output.substr(at + keyPrompt.size()), " x\n");
  EXPECT_EQ(t.pendingInput(), 0);
  EXPECT_TRUE(t.canonicalWithEcho());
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
    t.display = c.display;
    t.lang = c.lang;
    t.errorsOnTerminal = true;
    ASSERT_TRUE(t.launch());
    ASSERT_TRUE(t.waitEnd()) << t.output;
    ASSERT_TRUE(WIFEXITED(t.status)) << t.status;
    EXPECT_EQ(WEXITSTATUS(t.status), 1);
    EXPECT_EQ(t.output, c.message);
    EXPECT_TRUE(t.canonicalWithEcho());
  }
}

// Ctrl-Z, the shell's line mode while stopped, then fg: the program stops, and
// continues where it was.
void stopAndContinue(Terminal& t) {
  // whatever was typed has been read: the stop key would throw away what was not
  for (int i = 0; i < 500 && t.pendingInput() != 0; i++) t.pump(10);
  ASSERT_EQ(t.pendingInput(), 0);
  t.type("\x1a");
  ASSERT_TRUE(t.waitStopped()) << "state " << t.state();
  termios line;
  ASSERT_EQ(tcgetattr(t.slave, &line), 0);
  line.c_lflag |= ICANON | ECHO;
  ASSERT_EQ(tcsetattr(t.slave, TCSANOW, &line), 0);
  kill(t.program, SIGCONT);
  for (int i = 0; i < 500 && t.state() == 'T'; i++) t.pump(10);
  ASSERT_NE(t.state(), 'T');
}

const std::string inputEnded = "入力が終了した";
const std::string constantsPrompt = "を選択　A,L,波数nを設定 A L n=";
const std::string fnPrompt = "fn(0.2Hz～4Hz)=";
const std::string cosineReport = "A=1.00 L=2.00 波数n=2.0";

// Ctrl-Z and fg at each prompt of the dialogue: the read goes on at the same
// prompt, and what was answered before the stop (two of the three constants)
// is kept; the pass ends at the key as without the stop.
TEST(Terminal, TheStopKeyAtEachPromptContinuesTheSameRead) {
  struct Case {
    const char* prompt;  // the read stopped at
    std::string before;  // typed once the menu is there, up to that prompt's read
    std::string waitFor; // what shows the read is waiting
    std::string after;   // typed once continued
  } cases[] = {
      {"the path menu's number", "", menuPrompt, "1\n1 2 2\n1\n"},
      {"the constants, two of three typed", "1\n1 2\n", constantsPrompt, "2\n1\n"},
      {"fn", "1\n1 2 2\n", fnPrompt, "1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    Terminal t;
    ASSERT_TRUE(t.startJob());
    ASSERT_TRUE(t.waitFor(menuPrompt));
    t.type(c.before);
    ASSERT_TRUE(t.waitFor(c.waitFor)) << t.output;
    stopAndContinue(t);
    t.type(c.after);
    ASSERT_TRUE(t.waitFor(keyPrompt)) << t.output;
    ASSERT_TRUE(t.waitSingleKeyMode()) << t.output;
    EXPECT_EQ(t.output.find(inputEnded), std::string::npos) << t.output;
    EXPECT_NE(t.output.find(cosineReport), std::string::npos) << t.output;
    t.type("x");
    ASSERT_TRUE(t.waitEnd()) << t.output;
    EXPECT_EQ(t.output.find(inputEnded), std::string::npos) << t.output;
  }
}

// The prompts the window's keys hand the console to: the three lines of 'o',
// fn after 'f', the path menu after 'c'. Ctrl-Z and fg at each, and the
// answer typed after it is the one taken.
TEST(Terminal, TheStopKeyAtTheWindowsPromptsContinuesTheSameRead) {
  // the server ends however the test ends, after the program (t ends first)
  struct Server {
    Session x;
    ~Server() {
      if (x.dpy != nullptr) XCloseDisplay(x.dpy);
      if (x.xvfb > 0) endServer(x.xvfb);
    }
  } server;
  Session& x = server.x;
  ASSERT_TRUE(startXServer(x));
  Terminal t;
  t.display = x.display.c_str();
  t.placed = true;
  ASSERT_TRUE(t.launchJob());
  ASSERT_TRUE(t.waitFor(menuPrompt)) << t.output;
  t.type(cosineAnswers);
  ASSERT_TRUE(t.waitFor(keyPrompt)) << t.output;
  ASSERT_TRUE(t.waitSingleKeyMode()) << t.output;
  t.type("x");
  x.program = t.program;
  Frame first;
  ASSERT_TRUE(waitFirstFrame(x, first)) << t.output;
  const struct Step {
    const char* key;       // the window's key, or "" to go on at the console
    std::string waitFor;   // the prompt the read waits at
    const char* answer;
    bool computes;         // the answer ends the questions: the pass computes and ends at the key
  } steps[] = {
      {"o", "\n初期偏差 d0[m] ψ0[deg]=", "0.04 10\n", false},
      {"", "\n操舵限界 φmax[deg] 速度[deg/s]=", "\n", false},
      {"", "\n遅れ τ[ms] 雑音 σd[m] σψ[deg]=", "\n", true},
      {"f", fnPrompt, "2\n", true},
      {"c", menuPrompt, "3\n", false},
      {"", "\n I=3  : 2次関数 y=A*(x/L)^2 を選択　A L=", "1 2\n", false},
      {"", fnPrompt, "1\n", true},
  };
  size_t seen = 0;  // the output read so far: each prompt is looked for after it
  for (const Step& st : steps) {
    SCOPED_TRACE(st.waitFor);
    if (*st.key) {
      // back in the window after the last key: the next key hands the console over
      sendKeys(x, {st.key});
    }
    const auto t0 = Clock::now();
    while (t.output.find(st.waitFor, seen) == std::string::npos &&
           std::chrono::duration<double>(Clock::now() - t0).count() < 60)
      t.pump(50);
    const size_t at = t.output.find(st.waitFor, seen);
    ASSERT_NE(at, std::string::npos) << t.output.substr(seen);
    seen = at + st.waitFor.size();
    stopAndContinue(t);
    t.type(st.answer);
    if (st.computes) {
      // the key goes back to the window
      const auto t1 = Clock::now();
      while (t.output.find(keyPrompt, seen) == std::string::npos &&
             std::chrono::duration<double>(Clock::now() - t1).count() < 60)
        t.pump(50);
      ASSERT_NE(t.output.find(keyPrompt, seen), std::string::npos) << t.output.substr(seen);
      ASSERT_TRUE(t.waitSingleKeyMode()) << t.output.substr(seen);
      t.type("x");
    }
  }
  EXPECT_EQ(t.output.find(inputEnded), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("(1-5) 初期偏差 d0= 0.040[m] ψ0= 10.00[deg]"), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("fn=2.00[Hz]"), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("y=A*(x/L)^2 A=1.00 L=2.00"), std::string::npos) << t.output;
}

}  // namespace
