// What any host sees of the unit: identity, bus layouts, parameters,
// latency and a processed block. Programs and saved state have their own checks.
#include "tools/hostcheck/Checks.h"

#include <cmath>

namespace
{
// What a host should see of one parameter. With n texts it has n positions, and texts[k] belongs
// to the normalised value k / (n - 1); n must be at least 2, or the parameter check would divide
// by zero.
struct ExpectedParameter
{
    juce::String id, name;
    juce::StringArray texts; // by index; for switches: off, on
    int defaultIndex;
};

// Builds the table in host order, since the parameter check pairs entries with parameters by
// index: eleven controls for channel 1, the same eleven for channel 2, then three shared ones, 25
// in all. An entry inserted or moved here shifts the ones after it.
std::vector<ExpectedParameter> expectedParameters()
{
    juce::StringArray limThr, compThr, gain;
    // Twelve steps from +4 to +15 dBu, so default index 6 below is "+10 dBu".
    for (int i = 0; i < 12; ++i)
        limThr.add ("+" + juce::String (4 + i) + " dBu");
    // Spelt out rather than computed because only the values above zero carry a plus sign. Index
    // 7, the default, is "-6 dBu".
    for (auto t : { "-20", "-18", "-16", "-14", "-12", "-10", "-8", "-6", "-4", "-2", "0", "+2", "+4", "+6", "+8", "+10" })
        compThr.add (juce::String (t) + " dBu");
    for (int i = 0; i <= 20; i += 2)
        gain.add (juce::String (i) + " dB");

    std::vector<ExpectedParameter> list;
    for (int c = 1; c <= 2; ++c)
    {
        const juce::String n (c);
        list.push_back ({ "limThr_" + n, "Limit Threshold " + n, limThr, 6 });
        list.push_back ({ "limRec_" + n, "Limit Recovery " + n, { "50 ms", "100 ms", "200 ms", "800 ms", "a1", "a2" }, 1 });
        list.push_back ({ "limIn_" + n, "Limit In " + n, { "Out", "In" }, 1 });
        list.push_back ({ "limFast_" + n, "Limit Attack Fast " + n, { "Slow (4 ms)", "Fast (2 ms)" }, 0 });
        list.push_back ({ "compThr_" + n, "Compress Threshold " + n, compThr, 7 });
        list.push_back ({ "compRec_" + n, "Compress Recovery " + n, { "100 ms", "400 ms", "800 ms", "1500 ms", "a1", "a2" }, 4 });
        list.push_back ({ "gain_" + n, "Compress Gain " + n, gain, 2 });
        list.push_back ({ "ratio_" + n, "Compress Ratio " + n, { "1.5:1", "2:1", "3:1", "4:1", "6:1" }, 1 });
        list.push_back ({ "compIn_" + n, "Compress In " + n, { "Out", "In" }, 1 });
        list.push_back ({ "compFast_" + n, "Compress Attack Fast " + n, { "Slow (6 ms, 100 Hz side-chain HP)", "Fast (3 ms)" }, 0 });
        list.push_back ({ "bypass_" + n, "Bypass " + n, { "In", "Bypass" }, 0 });
    }
    list.push_back ({ "stereo", "Stereo Link", { "Mono", "Stereo" }, 1 });
    list.push_back ({ "external", "External Control", { "Internal", "External (side-chain input)" }, 0 });
    list.push_back ({ "power", "Power", { "Off", "On" }, 1 });
    return list;
}

void checkIdentity (PluginSession& session, Report& report)
{
    // The description is checked before an instance is made, so these results are reported even
    // when creation fails.
    const auto& d = session.getDescription();
    report.info ("name " + d.name + ", vendor " + d.manufacturerName + ", version " + d.version + ", category " + d.category + ", format " +
                 d.pluginFormatName + ", uid " + juce::String::toHexString (d.uniqueId));
    report.equal (d.name, juce::String ("Orvane Corlith"), "plug-in name");
    report.equal (d.manufacturerName, juce::String ("Halvenor"), "vendor");
    report.equal (d.version, juce::String ("0.8.0"), "version");
    report.equal (d.category, juce::String ("Fx|Dynamics"), "sub-category");
    report.check (!d.isInstrument, "not an instrument");

    auto instance = session.createInstance();
    if (!report.check (instance != nullptr, "an instance is created", session.getError()))
        return;
    report.equal (instance->getName(), juce::String ("Orvane Corlith"), "instance name");
    report.check (!instance->acceptsMidi() && !instance->producesMidi(), "no MIDI in or out");
    // With zero tolerance, a tail reported as infinite fails as well as a short one.
    report.near (instance->getTailLengthSeconds(), 0.0, 0.0, "tail length");
}

void checkLayouts (PluginSession& session, Report& report)
{
    auto instance = session.createInstance();
    // check returns a bool, and this function returns nothing; the trailing ", void()" drops the
    // result so that the failure can be recorded and the function left in one statement.
    if (instance == nullptr)
        return report.check (false, "an instance for the layout checks", session.getError()), void();

    report.equal (instance->getBusCount (true), 2, "input buses (Input, Sidechain)");
    report.equal (instance->getBusCount (false), 1, "output buses");
    // getBus gives null for an index that does not exist, so the names are read only once both
    // buses are known to be there.
    if (instance->getBusCount (true) == 2)
    {
        report.equal (instance->getBus (true, 0)->getName(), juce::String ("Input"), "bus 1 name");
        report.equal (instance->getBus (true, 1)->getName(), juce::String ("Sidechain"), "side-chain bus name");
    }

    using Set = juce::AudioChannelSet;
    // One layout to offer the plug-in and the answer it should give. A disabled side-chain is
    // still listed, as an empty set, because a layout needs one entry per bus.
    struct Case
    {
        const char* what;
        Set in, out, sidechain;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo -> stereo, stereo side-chain", Set::stereo(), Set::stereo(), Set::stereo(), true },
        { "stereo -> stereo, mono side-chain", Set::stereo(), Set::stereo(), Set::mono(), true },
        { "stereo -> stereo, side-chain disabled", Set::stereo(), Set::stereo(), Set::disabled(), true },
        { "mono -> mono, stereo side-chain", Set::mono(), Set::mono(), Set::stereo(), true },
        { "mono -> mono, mono side-chain", Set::mono(), Set::mono(), Set::mono(), true },
        { "mono -> mono, side-chain disabled", Set::mono(), Set::mono(), Set::disabled(), true },
        { "mono -> stereo refused", Set::mono(), Set::stereo(), Set::stereo(), false },
        { "5.1 -> 5.1 refused", Set::create5point1(), Set::create5point1(), Set::stereo(), false },
        { "3-channel side-chain refused", Set::stereo(), Set::stereo(), Set::createLCR(), false },
    };
    // The order of the add calls is the bus index: main input first, side-chain second. The call
    // below only asks whether a layout would do and does not apply it, so the cases do not affect
    // each other.
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.out);
        report.equal (instance->checkBusesLayoutSupported (layout), c.accepted, c.what);
    }
}

// VST3 has no layout without the main input bus; a host may still
// deactivate it, which JUCE's wrapper always allows. The unit must then stay
// silent and well-behaved rather than refuse.
void checkDeactivatedMainInput (PluginSession& session, Report& report)
{
    auto instance = session.createInstance();
    if (instance == nullptr)
        return;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (!report.check (instance->setBusesLayout (layout), "the host deactivates the main input"))
        return;
    // Prepared only after the layout is set, because the channel counts the unit prepares for come
    // from it.
    PluginSession::prepare (*instance, 48000.0, 256);
    // processBlock works in place on one buffer shared by inputs and outputs, so it needs the
    // larger of the two totals, not their sum. Here that is 2 side-chain channels in and 2 main
    // channels out.
    const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 256);
    juce::MidiBuffer midi;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f);
    // With the main input gone, the side-chain occupies channels 0 and 1, the same ones the output
    // is written to. The 0.5 put there must therefore be overwritten: a unit that left the buffer
    // alone would show 0.5 instead of exact silence.
    instance->processBlock (buffer, midi);
    report.near (buffer.getMagnitude (0, 0, 256), 0.0, 0.0, "with the main input deactivated the output is silent");
    instance->releaseResources();
}

void checkParameters (PluginSession& session, Report& report)
{
    auto instance = session.createInstance();
    if (instance == nullptr)
        return report.check (false, "an instance for the parameter checks", session.getError()), void();

    const auto expected = expectedParameters();
    const auto& params = instance->getParameters();
    report.info (juce::String (params.size()) + " parameters seen by the host:");
    for (auto* p : params)
        report.info ("  [" + juce::String (p->getParameterIndex()) + "] " + p->getName (100) + " = " + p->getCurrentValueAsText() + " (" +
                     juce::String (p->getNumSteps()) + " steps)");

    // Ours come first in host order; the wrapper adds its own Bypass (and
    // program) parameters after them.
    if (!report.check (params.size() >= (int) expected.size(), "at least 25 parameters"))
        return;

    // The whole name is compared, so the wrapper's "Bypass" is left out while our "Bypass 1" and
    // "Bypass 2" are counted.
    int ours = 0;
    for (auto* p : params)
        if (p->getName (100) != "Bypass" && p->getName (100) != "Program")
            ++ours;
    report.equal (ours, 25, "parameters of our own");

    // The position in the table is the host's index, so a changed parameter order fails here even
    // if every parameter still exists. The size check above keeps the index in range.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* p = params[(int) i];
        const auto& e = expected[i];
        const juce::String where = "#" + juce::String ((int) i) + " " + e.id;
        report.equal (p->getName (100), e.name, where + " name");
        // Only hosted parameters carry an id; for another kind the cast gives null and the id
        // comparison is skipped.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            report.equal (hosted->getParameterID(), PluginSession::vst3IdFor (e.id), where + " VST3 id");
        // Steps are counted as positions, not as the gaps between them: a switch has 2.
        report.equal (p->getNumSteps(), e.texts.size(), where + " steps");
        report.check (p->isAutomatable() && !p->isMetaParameter(), where + " automatable, not meta");

        // Each index k is turned into the normalised value k / last. For a limit threshold, k = 6
        // gives 6 / 11, about 0.545, which must read "+10 dBu". The texts are compared as one
        // joined string, so a single failure line shows the whole list.
        juce::StringArray seen;
        const int last = e.texts.size() - 1;
        for (int k = 0; k <= last; ++k)
            seen.add (p->getText ((float) k / (float) last, 100));
        report.equal (seen.joinIntoString ("|"), e.texts.joinIntoString ("|"), where + " value texts");

        // A host that sets the value from its text (a typed entry) gets the same value back.
        juce::StringArray misread;
        for (int k = 0; k <= last; ++k)
        {
            // The margin of 1.0e-6 allows for float rounding only. The finest spacing in the table
            // is 1 / 15, about 0.067, so a text read back as its neighbour cannot pass.
            const float value = (float) k / (float) last;
            if (std::abs (p->getValueForText (p->getText (value, 100)) - value) > 1.0e-6f)
                misread.add (p->getText (value, 100));
        }
        report.check (misread.isEmpty(), where + " every value text reads back as its value", "misread: " + misread.joinIntoString (", "));
        // The declared default and the value a new instance starts with are separate things to a
        // host, so both are compared with the same text.
        report.equal (p->getText (p->getDefaultValue(), 100), e.texts[e.defaultIndex], where + " default");
        report.equal (p->getCurrentValueAsText(), e.texts[e.defaultIndex], where + " current value of a fresh instance");
    }
}

void checkLatencyAndProcessing (PluginSession& session, Report& report)
{
    auto instance = session.createInstance (48000.0, 512);
    if (instance == nullptr)
        return;
    PluginSession::prepare (*instance, 48000.0, 512);
    // The latency is awaited rather than read at once, as it may not be up to date the moment
    // prepare returns.
    PluginSession::waitFor ([&] { return instance->getLatencySamples() > 0; });
    report.info ("latency after prepare at 48000 Hz: " + juce::String (instance->getLatencySamples()) + " samples");

    const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 512);
    juce::MidiBuffer midi;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, 0.25f * std::sin (0.05f * (float) i));
    // The buffer is not refilled between passes, so each block processes the output of the one
    // before and errors build up. A path that halved the level would leave 0.25 / 256, about
    // 0.001, after eight passes and fail the 0.01 limit below.
    for (int block = 0; block < 8; ++block)
        instance->processBlock (buffer, midi);

    // Looks at the result of the last pass, on the two main output channels; the buffer must have
    // at least that many.
    bool finite = true;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            finite = finite && std::isfinite (buffer.getSample (ch, i));
    report.check (finite, "a processed block is finite");
    report.check (buffer.getMagnitude (0, 0, 512) > 0.01f, "a processed block carries the signal");
    instance->releaseResources();
}

// Constructing these objects puts the functions on the list that main runs. The names double as
// command-line selectors: "2" picks both the bus layouts and the deactivated input, "2b" just the
// latter.
RegisterChecks identity ("1 identity", checkIdentity);
RegisterChecks layouts ("2 bus layouts", checkLayouts);
RegisterChecks deactivated ("2b deactivated main input", checkDeactivatedMainInput);
RegisterChecks parameters ("3 parameters", checkParameters);
RegisterChecks processing ("5 latency and processing", checkLatencyAndProcessing);
} // namespace
