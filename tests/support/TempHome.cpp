/*
 * Builds a throwaway home with a .config folder inside, saves both variables, then points them at
 * it; the destructor restores them before deleting the folder. The environment belongs to the
 * whole process, so nested objects must be destroyed in reverse order.
 */
#include "tests/support/TempHome.h"

#include <cstdlib>

TempHome::TempHome()
{
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("orvane-home-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    folder.createDirectory();
    folder.getChildFile (".config").createDirectory();

    oldHome = juce::String (std::getenv ("HOME"));
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"))
    {
        // Tells an unset variable from an empty one, so the destructor can unset it again.
        hadXdg = true;
        oldXdg = xdg;
    }
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
}

TempHome::~TempHome()
{
    setenv ("HOME", oldHome.toRawUTF8(), 1);
    if (hadXdg)
        setenv ("XDG_CONFIG_HOME", oldXdg.toRawUTF8(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");
    folder.deleteRecursively();
}

juce::File TempHome::presetFolder() const { return folder.getChildFile (".config").getChildFile ("Halvenor/Orvane Corlith/Presets"); }
