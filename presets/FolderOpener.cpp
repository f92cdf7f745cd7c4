#include "presets/FolderOpener.h"

#if JUCE_LINUX || JUCE_BSD
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;
#endif

namespace orvane
{

bool showFolderInFileManager (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE's own opener builds a shell command line from the path.
    const std::string path = folder.getFullPathName().toStdString();
    char opener[] = "xdg-open";
    char* argv[] = { opener, const_cast<char*> (path.c_str()), nullptr };

    pid_t child = 0;
    if (posix_spawnp (&child, opener, nullptr, nullptr, argv, environ) != 0)
        return false;

    // The opener returns once the file manager is up; reap it off the
    // message thread so it never lingers as a zombie.
    std::thread ([child] { waitpid (child, nullptr, 0); }).detach();
    return true;
#else
    folder.revealToUser();
    return true;
#endif
}

} // namespace orvane
