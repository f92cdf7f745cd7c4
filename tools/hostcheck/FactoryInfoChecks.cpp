// The module's VST3 factory read directly, as a host's scanner does: the
// vendor and class information, including what JUCE's plug-in description
// leaves out (sub-categories as written, SDK version, e-mail).
#include "tools/hostcheck/Checks.h"
#if !JUCE_WINDOWS
#include "tools/hosting/ModuleFolder.h"
#endif

#include <pluginterfaces/base/ipluginbase.h>

namespace
{
using namespace Steinberg;

// Stops at the end of the field if no terminator comes first, so a completely filled field is read
// without running past it.
juce::String text (const char8* s, size_t capacity) { return juce::String::fromUTF8 (s, (int) strnlen (s, capacity)); }

// Uses the session only to find the module file, then loads and enters the module itself.
// Everything taken from the factory is released before the exit call, and the library closes last,
// when the function returns.
void checkFactoryInfo (PluginSession& session, Report& report)
{
#if JUCE_WINDOWS
    // JUCE's Windows host names the module file itself; a Windows module
    // enters and leaves through InitDll and ExitDll, which take nothing.
    const juce::File module (session.getDescription().fileOrIdentifier);
    const char *entryName = "InitDll", *exitName = "ExitDll";
#else
    // Here the identifier is the bundle folder, so the binary has to be looked up inside it.
    const auto module =
        juce::File (session.getDescription().fileOrIdentifier).getChildFile ("Contents/" + linuxModuleFolder() + "/Orvane Corlith.so");
    const char *entryName = "ModuleEntry", *exitName = "ModuleExit";
#endif
    juce::DynamicLibrary library;
    if (!report.check (library.open (module.getFullPathName()), "the module opens", module.getFullPathName()))
        return;

    using FactoryProc = IPluginFactory* (*) ();
    // Kept without a type because its signature differs by platform; each branch below casts it to
    // its own.
    auto entry = library.getFunction (entryName);
    auto exit = (bool (*)()) library.getFunction (exitName);
    auto getFactory = (FactoryProc) library.getFunction ("GetPluginFactory");
    // The exit function is required before the module is entered, so that a module once entered
    // can also be left.
    if (!report.check (entry != nullptr && exit != nullptr && getFactory != nullptr,
                       juce::String (entryName) + ", " + exitName + " and GetPluginFactory exported"))
        return;
#if JUCE_WINDOWS
    report.check (((bool (*)()) entry)(), "InitDll succeeds");
#else
    report.check (((bool (*) (void*)) entry) (library.getNativeHandle()), "ModuleEntry succeeds");
#endif

    if (auto* factory = getFactory())
    {
        PFactoryInfo info;
        factory->getFactoryInfo (&info);
        report.equal (text (info.vendor, sizeof (info.vendor)), juce::String ("Halvenor"), "factory vendor");
        report.equal (text (info.email, sizeof (info.email)), juce::String(), "factory e-mail is empty");
        report.info ("factory web address: " + text (info.url, sizeof (info.url)));

        IPluginFactory2* factory2 = nullptr;
        // The second version of the interface adds sub-categories, vendor, version and SDK to each
        // class. A successful query adds a reference, which is released separately from the
        // factory's own.
        if (factory->queryInterface (IPluginFactory2::iid, (void**) &factory2) == kResultOk && factory2 != nullptr)
        {
            juce::StringArray audioClasses;
            for (int32 i = 0; i < factory2->countClasses(); ++i)
            {
                PClassInfo2 c;
                // A class that cannot be read is skipped; if it was the audio one, the comparison
                // of names after the loop fails.
                if (factory2->getClassInfo2 (i, &c) != kResultOk)
                    continue;
                const auto category = text (c.category, sizeof (c.category));
                report.info ("class " + juce::String (i) + ": " + text (c.name, sizeof (c.name)) + " [" + category + "] sub-categories " +
                             text (c.subCategories, sizeof (c.subCategories)) + ", vendor " + text (c.vendor, sizeof (c.vendor)) +
                             ", version " + text (c.version, sizeof (c.version)) + ", SDK " + text (c.sdkVersion, sizeof (c.sdkVersion)));
                // Classes of other categories are reported but not held to the values below.
                if (category != "Audio Module Class")
                    continue;
                audioClasses.add (text (c.name, sizeof (c.name)));
                report.equal (text (c.subCategories, sizeof (c.subCategories)), juce::String ("Fx|Dynamics"), "class sub-categories");
                report.equal (text (c.vendor, sizeof (c.vendor)), juce::String ("Halvenor"), "class vendor");
                report.equal (text (c.version, sizeof (c.version)), juce::String ("0.8.0"), "class version");
                // The SDK that JUCE 7.0.5 carries; the framework writes it.
                report.check (text (c.sdkVersion, sizeof (c.sdkVersion)).startsWith ("VST 3.7"), "class SDK version is a VST 3.7 SDK");
            }
            // Comparing the joined names checks number and name at once: a second audio class
            // would add a comma and another name, and none would leave the text empty.
            report.equal (audioClasses.joinIntoString (","), juce::String ("Orvane Corlith"),
                          "one audio module class, named Orvane Corlith");
            factory2->release();
        }
        else
        {
            report.check (false, "the factory offers class information version 2");
        }
        factory->release();
    }
    else
    {
        report.check (false, "GetPluginFactory returns a factory");
    }
    // Reached with or without a factory, since the entry function has been called by then.
    exit();
}

// Registers the group during static initialisation, before main. Groups run in name order, so the
// prefix decides its place.
RegisterChecks factoryInfo ("1b factory information", checkFactoryInfo);
} // namespace
