// Output files written whole or not at all.
//
// An output is written under a short temporary name (".agvsim-XXXXXX") in the
// directory of the file it replaces and renamed onto that file only once the
// whole call has succeeded, so a failure, or a signal that ends the program,
// leaves neither a half-written file nor a temporary one behind, and an earlier
// file of that name stays as it was. A symbolic link is followed to the file
// it names (the link stays a link, as with the shell's '>'); a replaced file
// keeps its permission bits; a file the user may not write is refused. A name
// that exists and is no regular file (a terminal, a pipe, /dev/null) is
// written directly, since a rename would replace it.
//
// Every routine that can fail prints one line "PROGRAM: cannot write NAME:
// reason" on standard error (PROGRAM as given to outstart) and returns 0.
//
// Global state: the table of temporary names lives in outfile.cpp, owned by
// this unit; the signal handler reads it, so it holds fixed-size names.
#pragma once

#include <sys/types.h>

#include <cstdio>

// Most outputs of one call that can be open at the same time.
constexpr int outFilesMax = 8;
// Longest file name kept, the terminating NUL included [bytes].
constexpr int outNameMax = 4096;

// One output of a call.
struct OutFile {
  const char* asked;         // the name given on the command line, nullptr when none
  char target[outNameMax];   // the file written: asked, or the end of its chain of links
  char resolved[outNameMax]; // target with its directory's real path, to compare outputs
  bool exists;               // target existed when the output was prepared
  bool direct;               // target is no regular file: written in place, no rename
  dev_t dev;                 // device and inode of an existing target
  ino_t ino;
  mode_t mode;               // permission bits of an existing target
  gid_t gid;                 // group of an existing target
  int slot;                  // its entry in the table of temporary names, -1 when none
  FILE* f;                   // open from outopen to outfinish or outdrop
};

// names the program in the messages; installs, for every signal whose default
// action ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, the
// user's, the timers', the real-time ones, the faults; each only where it has
// that default action, so one started ignored stays ignored), the handler that
// removes every temporary file and then ends the program by the same signal; makes sure descriptors 0, 1 and 2
// are open, so that no output file takes their place: a closed standard error
// becomes /dev/full, so that only a call that writes to it fails (as with a
// full one). 0 (after a message on standard error where it is open) when
// standard output is closed.
int outstart(const char* program);

// resolves name into o without creating anything (o.asked = name, which must
// outlive o; nullptr: no output, o.f stays nullptr): follows links, refuses an
// existing file the user may not write, or may not replace (another user's
// file in a sticky directory), and an empty name. 1, or 0 after the message.
int outprepare(OutFile& o, const char* name);
// 1 when two prepared outputs name the same file (the same resolved name, or
// the same device and inode); outputs not given, or written in place (a
// device such as /dev/null), never do.
bool outsame(const OutFile& a, const OutFile& b);
// 1 when a prepared output names the regular file standard output is written to.
bool outisstdout(const OutFile& o);

// opens the prepared o for writing (its temporary file, or the target itself
// when written directly); nothing for an output not given. 1, or 0 after the message.
int outopen(OutFile& o);
// flushes and closes o, everything written; 1, or 0 after the message (the
// temporary file stays until outdrop).
int outfinish(OutFile& o);
// gives the finished temporary file of o the target's name; 1, or 0 after the message.
int outcommit(OutFile& o);
// checks that the finished o may still take its name: nothing but a regular
// file the user may replace (or nothing) stands there now. 1 (also for an
// output not given or written in place), or 0 after the message.
int outcheck(const OutFile& o);
// gives every finished output of outs[0 .. n-1] its name: first checks each
// (outcheck), renaming none when one fails; then renames them in turn. When a
// rename still fails, those renamed keep their names (the files they replaced
// are gone already) and one line names the outputs replaced and those not;
// the caller drops the rest. 1 when every output took its name, else 0 after
// the messages.
int outcommitall(OutFile outs[], int n);
// 1 when the prepared output o names the file input (by device and inode,
// through any spelling or link), so writing o would replace what the call reads.
bool outisinput(const OutFile& o, const char* input);
// closes o without a message and removes its temporary file: nothing of it is left.
void outdrop(OutFile& o);

// flushes a standard stream that label names in the message ("standard
// output") and closes it (standard error stays open); 1 when everything written
// to it arrived, else 0 after the message (none for standard error itself).
int outfinishstream(FILE* f, const char* label);
