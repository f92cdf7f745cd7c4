// The preset folder is shown through the desktop's opener. A stand-in
// "xdg-open" early on PATH records what it was asked to open.
#include "tests/presets/store/PresetTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class RevealFolder : public presettest::WithProcessor
{
protected:
    void SetUp() override
    {
        bin = home.root().getChildFile ("bin");
        bin.createDirectory();
        record = home.root().getChildFile ("opened.txt");
        const auto opener = bin.getChildFile ("xdg-open");
        opener.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.getFullPathName() + ".part\"\nmv \"" +
                                    record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                false, false, "\n");
        opener.setExecutePermission (true);

        oldPath = std::getenv ("PATH");
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    void TearDown() override { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    /** What the opener was given; waits for the detached process. */
    juce::String opened()
    {
        for (int i = 0; i < 200 && !record.existsAsFile(); ++i)
            juce::Thread::sleep (25);
        return record.loadFileAsString();
    }

    juce::File bin, record;
    juce::String oldPath;
};
} // namespace

TEST_F (RevealFolder, CreatesTheFolderAndOpensIt)
{
    folder().deleteRecursively();
    presets().revealFolder();
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_EQ (opened(), folder().getFullPathName());
}

TEST_F (RevealFolder, OpensTheParentWhenTheFolderCannotBeMade)
{
    folder().deleteRecursively();
    folder().replaceWithText ("a file in the folder's place");
    presets().revealFolder();
    EXPECT_EQ (opened(), folder().getParentDirectory().getFullPathName());
    EXPECT_EQ (folder().loadFileAsString(), "a file in the folder's place");
}

TEST_F (RevealFolder, ShellCharactersInTheFolderNameAreOnlyName)
{
    // A home folder whose name a shell would expand or split (TempHome puts
    // HOME back afterwards).
    const auto config = home.root().getChildFile ("home $(touch made-by-dollar) `touch made-by-backquote` \"q\" 'a' ; x");
    ASSERT_TRUE (config.createDirectory());
    setenv ("HOME", config.getFullPathName().toRawUTF8(), 1);

    OrvaneCorlithAudioProcessor other;
    const auto presetFolder = other.presets.getFolder();
    ASSERT_TRUE (presetFolder.isAChildOf (config));
    other.presets.revealFolder();

    EXPECT_EQ (opened(), presetFolder.getFullPathName());
    EXPECT_TRUE (presetFolder.isDirectory());
    for (const auto& where : { juce::File::getCurrentWorkingDirectory(), home.root(), config })
        for (const char* made : { "made-by-dollar", "made-by-backquote" })
            EXPECT_FALSE (where.getChildFile (made).exists())
                << "a shell ran a command from the folder name in " << where.getFullPathName();
}

TEST_F (RevealFolder, TheOpenerIsNoChildOfTheHostAndGetsNoneOfItsFiles)
{
    // A host's file, open without close-on-exec as a host may leave one; and
    // an opener that lists its open files and then stays up for a while, as
    // a file manager does.
    const auto hostFile = home.root().getChildFile ("host-audio-device");
    hostFile.replaceWithText ("busy");
    const int hostFd = ::open (hostFile.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (hostFd, 0);
    const auto files = home.root().getChildFile ("opener-files.txt");
    bin.getChildFile ("xdg-open")
        .replaceWithText ("#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > \"" + files.getFullPathName() +
                              "\"\nprintf '%s' \"$1\" > \"" + record.getFullPathName() + ".part\"\nmv \"" + record.getFullPathName() +
                              ".part\" \"" + record.getFullPathName() + "\"\nsleep 1\n",
                          false, false, "\n");
    bin.getChildFile ("xdg-open").setExecutePermission (true);
    const auto threads = [] { return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories); };
    const int threadsBefore = threads();

    presets().revealFolder();
    // No thread of ours waits for the opener: unloading the module now
    // would leave no code of ours running.
    EXPECT_EQ (threads(), threadsBefore);
    EXPECT_EQ (opened(), folder().getFullPathName());

    // The opener is still running but is not our child: nothing for us to reap.
    errno = 0;
    EXPECT_EQ (waitpid (-1, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
    const auto openerFiles = files.loadFileAsString();
    EXPECT_FALSE (openerFiles.contains (hostFile.getFileName())) << openerFiles;
    ::close (hostFd);
}
