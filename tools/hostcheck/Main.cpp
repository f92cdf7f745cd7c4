/*
 * Runs the registered check groups against one VST3 bundle named on the command line and turns the
 * tally into an exit code. RegisterChecks objects fill a shared list as they are constructed,
 * before main reads it; main then opens the bundle, filters and sorts the groups, and hands them
 * all the same session and report.
 */
#include "tools/hostcheck/Checks.h"

#include <algorithm>
#include <iostream>

std::vector<CheckGroup>& checkGroups()
{
    // Built on first use, so registrars in other source files can add to it during static
    // initialisation, whatever order those files are initialised in.
    static std::vector<CheckGroup> groups;
    return groups;
}

RegisterChecks::RegisterChecks (const char* name, std::function<void (PluginSession&, Report&)> run)
{
    checkGroups().push_back ({ name, std::move (run) });
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: orvane_hostcheck <path to Orvane Corlith.vst3> [check group ...]" << std::endl
                  << "  with groups named, only those whose names start with one of them run" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    Report report;
    report.section ("Bundle " + bundle.getFullPathName());
    PluginSession session (bundle);
    if (!report.check (session.isLoaded(), "the bundle holds a VST3 plug-in", session.getError()))
        return 1;

    auto groups = checkGroups();
    juce::StringArray chosen;
    for (int i = 2; i < argc; ++i)
        chosen.add (argv[i]);
    const auto isChosen = [&] (const CheckGroup& group)
    {
        // Prefix match: "1" picks "1 identity" but also the groups numbered 10 and 11.
        return chosen.isEmpty() ||
               std::any_of (chosen.begin(), chosen.end(), [&] (const juce::String& c) { return juce::String (group.name).startsWith (c); });
    };
    groups.erase (std::remove_if (groups.begin(), groups.end(), [&] (const CheckGroup& g) { return !isChosen (g); }), groups.end());
    // Text order, not numeric: "10 ..." runs before "2 ...". Sorting is needed because
    // registration order across files is unspecified.
    std::sort (groups.begin(), groups.end(), [] (const CheckGroup& a, const CheckGroup& b) { return juce::String (a.name) < b.name; });
    for (auto& group : groups)
    {
        report.section (group.name);
        group.run (session, report);
    }

    std::cout << "\n" << report.passes() << " checks passed, " << report.failures() << " failed" << std::endl;
    return report.failures() == 0 ? 0 : 1;
}
