// Windows keeps a user's presets in the roaming application data folder:
// the plug-in's preset folder is JUCE's userApplicationDataDirectory plus
// "Halvenor/Orvane Corlith/Presets". Checked here through the same JUCE
// call, on Windows or under wine, with a file that no user preset can be.
#include "tools/hostcheck/Checks.h"

namespace
{
void checkRoamingPresetFolder (PluginSession&, Report& report)
{
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    report.equal (appData.getFullPathName(), juce::SystemStats::getEnvironmentVariable ("APPDATA", "(unset)"),
                  "JUCE's application data folder is %APPDATA%");
    report.check (appData.getFullPathName().endsWithIgnoreCase ("\\AppData\\Roaming"), "it is the roaming one", appData.getFullPathName());

    const auto folder = appData.getChildFile ("Halvenor/Orvane Corlith/Presets");
    const auto vendorFolder = folder.getParentDirectory().getParentDirectory();
    const bool vendorExisted = vendorFolder.isDirectory();
    if (!report.check (folder.createDirectory().wasOk(), "the preset folder is there or can be made", folder.getFullPathName()))
        return;
    report.info ("preset folder: " + folder.getFullPathName());

    // A user preset as the plug-in writes one, under a name no saved preset has.
    const auto file = folder.getNonexistentChildFile ("hostcheck-roaming", ".orvcor");
    juce::XmlElement preset ("OrvaneCorlithPreset");
    preset.setAttribute ("name", "Roaming Check");
    preset.setAttribute ("version", 1);
    report.check (preset.writeTo (file), "a preset file is written there");
    const auto listed = folder.findChildFiles (juce::File::findFiles, false, "*.orvcor");
    report.check (listed.contains (file), "the folder lists it as a preset");
    const auto read = juce::XmlDocument::parse (file);
    report.equal (read != nullptr ? read->getStringAttribute ("name") : juce::String(), juce::String ("Roaming Check"), "it reads back");
    report.check (file.deleteFile() && !file.exists(), "it is removed again");
    if (!vendorExisted)
        vendorFolder.deleteRecursively();
}

RegisterChecks roamingPresetFolder ("8 user preset folder (Windows)", checkRoamingPresetFolder);
} // namespace
