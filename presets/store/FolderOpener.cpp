#include "presets/store/FolderOpener.h"

#if JUCE_LINUX || JUCE_BSD
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;
#endif

namespace orvane
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
constexpr int firstInheritedFd = 3; // after stdin, stdout, stderr

/** Spawn actions that hand the child none of the host's files: stdin, stdout
    and stderr read and write /dev/null, every other descriptor is closed.
    The host's audio devices, sockets and project files would otherwise stay
    open in a file manager that can outlive the host. */
bool closeHostFiles (posix_spawn_file_actions_t& actions)
{
    for (int fd = 0; fd < firstInheritedFd; ++fd)
        if (posix_spawn_file_actions_addopen (&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) != 0)
            return false;

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return posix_spawn_file_actions_addclosefrom_np (&actions, firstInheritedFd) == 0;
#else
    // Each descriptor open now; the C library skips one closed meanwhile.
    auto* open = opendir ("/dev/fd");
    if (open == nullptr)
        return false;
    const int own = dirfd (open);
    bool ok = true;
    while (auto* entry = readdir (open))
    {
        const int fd = std::atoi (entry->d_name);
        if (fd >= firstInheritedFd && fd != own)
            ok = ok && posix_spawn_file_actions_addclose (&actions, fd) == 0;
    }
    closedir (open);
    return ok;
#endif
}
} // namespace
#endif

bool showFolderInFileManager (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE's own opener builds a shell command line from the path. Here the
    // path is the shell's first argument, only ever expanded inside quotes,
    // so a "$", backquote or quote in it stays part of the name. The shell
    // starts the opener in the background and returns at once: we reap the
    // shell here, and the opener, no longer our child, is reaped by the
    // system. No thread of ours waits for it, so nothing of this module runs
    // once the host has unloaded it.
    const std::string path = folder.getFullPathName().toStdString();
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    char script[] = "xdg-open \"$1\" &";
    char name[] = "sh";
    char* argv[] = { shell, dashC, script, name, const_cast<char*> (path.c_str()), nullptr };

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init (&actions) != 0)
        return false;
    pid_t child = 0;
    const bool started = closeHostFiles (actions) && posix_spawn (&child, shell, &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    if (!started)
        return false;

    int status = 0;
    pid_t reaped = 0;
    do
        reaped = waitpid (child, &status, 0);
    while (reaped < 0 && errno == EINTR);
    return reaped != child || (WIFEXITED (status) && WEXITSTATUS (status) == 0);
#else
    folder.revealToUser();
    return true;
#endif
}

} // namespace orvane
