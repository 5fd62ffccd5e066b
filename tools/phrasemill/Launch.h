// Starting a program for `phrasemill run` and `phrasemill collect`, with
// the preloaded library in its environment. POSIX only.
#pragma once

#include <string>
#include <vector>

namespace phrasemill {

// Where the preloaded library is: PHRASEMILL_RUN_LIBRARY when set, else
// beside the installed run time (found from this program's own place),
// else in the build tree this phrasemill was built in. Empty when none of
// them exists.
std::string PreloadLibrary();

// The file that Program names as execvp would find it (a name without a
// '/' is searched in PATH); empty when there is none.
std::string FindProgram(const std::string& Program);

// Why the dynamic loader would ignore LD_PRELOAD for the program file Path
// (it runs setuid or setgid, or with file capabilities: secure execution);
// empty when it would not.
std::string PreloadIgnoredBecause(const std::string& Path);

// LD_PRELOAD with Library put first (so its functions come before those of
// any library already preloaded, which then follow as the next
// definitions); Old is the value set before, or null.
std::string PreloadValue(const std::string& Library, const char* Old);

// Sets the environment variables (name, value) and replaces this process
// with Program: its exit status, its signals and its streams are the
// program's own. When Program cannot be started, says why on standard
// error and exits as a shell does: 127 when it was not found, 126 else.
[[noreturn]] void ExecProgram(const std::vector<std::string>& Program,
                              const std::vector<std::pair<std::string, std::string>>& Environment);

// Starts Program as ExecProgram would, in a child, and waits for it. While
// it runs, SIGINT and SIGQUIT (which the terminal sends to both) are left
// to it, and SIGTERM and SIGHUP passed on to it. Returns its wait status.
int RunProgram(const std::vector<std::string>& Program,
               const std::vector<std::pair<std::string, std::string>>& Environment);

// Ends this process as a process whose wait status is Status ended: the
// same exit status, or the same signal.
[[noreturn]] void ExitLike(int Status);

// Removes Directory, with the files in it, once this process (and the
// program it is replaced with) has ended: a process of its own, apart from
// this one's session, holding none of its descriptors, watches for that.
void RemoveWhenDone(const std::string& Directory);

// A fresh private directory under TMPDIR (or /tmp).
std::string MakeScratchDirectory();

} // namespace phrasemill
