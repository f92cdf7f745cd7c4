// What a strict plug-in validator puts the unit through, from the host's
// side: random automation while audio runs, a restored state that saves to
// the same bytes, every common rate and block size, silence, hostile signals, buses switched between prepares, and
// the editor opened and closed while audio runs.
#include "tools/hostcheck/Checks.h"
#include "tools/hosting/ProjectState.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
using Signal = std::vector<std::vector<float>>; // channels x samples
using Setting = std::pair<juce::String, float>; // parameter name, normalised value

// 192000 is the one rate above the limit of 100000 in reportedLatency, so at that rate a latency
// of 0 is accepted without waiting.
const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
// The smallest positive normal float. Scan::add counts a nonzero value of smaller magnitude as
// denormal.
constexpr float smallestNormal = 1.17549435e-38f;
// Compared with a linear peak: 20 * log10 (1e-10) = -200.
constexpr float silenceFloor = 1.0e-10f; // -200 dBFS
// A fixed seed makes a failing run repeatable: music, the automation, the random block sizes and
// the noise source all start their generators from it.
constexpr std::uint32_t seed = 20240611;

/** A check whose detail is printed only when it fails. */
bool checked (Report& report, bool ok, const juce::String& what, const juce::String& detail = {})
{
    // Callers build the detail before the call, also when the check passes, so whatever computes
    // it must cope with the passing case too.
    return report.check (ok, what, ok ? juce::String() : detail);
}

juce::String hz (double rate) { return juce::String (juce::roundToInt (rate)) + " Hz"; }

// processBlock works in place, so one buffer carries the inputs in and the outputs out and needs
// the larger of the two counts. Stereo main plus stereo side-chain in and stereo out gives max (4,
// 2) = 4.
int hostChannels (juce::AudioPluginInstance& instance)
{
    return juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
}

/** Prepares as a host does before a stream; unlike PluginSession::prepare it
    does not wait for the message loop, which only the latency needs. */
void start (juce::AudioPluginInstance& instance, double rate, int maximumBlock)
{
    // An earlier stream is closed before the new one is prepared, since the checks call this
    // repeatedly on one instance. The rate and size are stored first, so getSampleRate and
    // getBlockSize already agree with the arguments while prepareToPlay runs.
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails (rate, maximumBlock);
    instance.prepareToPlay (rate, maximumBlock);
}

/** The prepared latency, once the plug-in's report has reached the host. */
int reportedLatency (juce::AudioPluginInstance& instance, double rate)
{
    // The latency reaches the host through messages, so it can still read 0 just after start. At
    // 96000 this waits for a positive value; at 192000 it returns what is there at once. The
    // outcome of the wait is not tested, so a wait that ends early still returns the current
    // number.
    if (rate <= 100000.0) // oversampled: never 0
        PluginSession::waitFor ([&] { return instance.getLatencySamples() > 0; });
    return instance.getLatencySamples();
}

// A name that is not found makes the result false but does not stop the loop, so the remaining
// settings are still applied. The messages are pumped once, after the last value; settings that
// must take effect before others therefore need a call of their own.
bool applySettings (juce::AudioPluginInstance& instance, const std::vector<Setting>& settings)
{
    bool found = true;
    for (const auto& [name, value] : settings)
    {
        auto* p = PluginSession::findParameter (instance, name);
        found = found && p != nullptr;
        if (p != nullptr)
            p->setValueNotifyingHost (value);
    }
    PluginSession::pumpMessages (50);
    return found;
}

/** Both sections in, their lowest thresholds, 6:1, fast attacks, the fastest
    recovery and full make-up gain: every stage works as hard as it can. */
std::vector<Setting> drivenHard()
{
    // The base names end in a space because the channel number is appended to them: "Compress In "
    // + "1". Two global settings and eleven for each of two channels make 24.
    std::vector<Setting> s{ { "Power", 1.0f }, { "External Control", 0.0f } };
    for (const juce::String n : { "1", "2" })
        for (const auto& [base, value] : { Setting{ "Compress In ", 1.0f },
                                           { "Compress Threshold ", 0.0f },
                                           { "Compress Ratio ", 1.0f },
                                           { "Compress Attack Fast ", 1.0f },
                                           { "Compress Recovery ", 0.0f },
                                           { "Compress Gain ", 1.0f },
                                           { "Limit In ", 1.0f },
                                           { "Limit Threshold ", 0.0f },
                                           { "Limit Attack Fast ", 1.0f },
                                           { "Limit Recovery ", 0.0f },
                                           { "Bypass ", 0.0f } })
            s.push_back ({ base + n, value });
    return s;
}

/** A fresh instance at this rate, at its defaults or driven hard; null
    (reported) if the bundle gives none. */
std::unique_ptr<juce::AudioPluginInstance> instanceAt (PluginSession& session, Report& report, double rate, bool driven)
{
    // The instance is not yet prepared for a stream: callers must call start before playing. A
    // failure is reported here, so callers just return on null.
    auto instance = session.createInstance (rate, 512);
    if (instance == nullptr)
    {
        report.check (false, "an instance at " + hz (rate), session.getError());
        return nullptr;
    }
    if (driven)
        applySettings (*instance, drivenHard());
    return instance;
}

/** What a host can find wrong in a stream of output samples. */
struct Scan
{
    // The counters run on over everything added and are not reset between rows, so a position is
    // not always a time within one channel. With two rows of 16384 samples, position 16390 is
    // sample 6 of the second row. A first position of -1 means none was found.
    std::int64_t samples = 0, nonFinite = 0, denormal = 0, firstNonFinite = -1, firstDenormal = -1;
    float peak = 0.0f;

    // A non-finite sample goes into its own count and stays out of the peak, so the peak remains a
    // readable number even when the stream contains Inf.
    void add (float x)
    {
        if (!std::isfinite (x))
        {
            if (nonFinite++ == 0)
                firstNonFinite = samples;
        }
        else
        {
            // The increment must stay last in the condition: && stops at the first false term, so
            // only real denormals are counted. Zero is excluded because it is below smallestNormal
            // without being denormal.
            if (x != 0.0f && std::abs (x) < smallestNormal && denormal++ == 0)
                firstDenormal = samples;
            peak = std::max (peak, std::abs (x));
        }
        ++samples;
    }
    // Skipped samples are not counted, so positions in the report start at `from`. If `from` lies
    // past the end, nothing is added.
    void add (const std::vector<float>& v, size_t from = 0)
    {
        for (size_t i = from; i < v.size(); ++i)
            add (v[i]);
    }
    // Stricter than what most checks ask: checkHostileSignals uses this, while the others test
    // nonFinite alone and let denormals show only in the description.
    bool clean() const { return nonFinite == 0 && denormal == 0; }
    juce::String describe() const
    {
        juce::String s = "peak " + juce::String (peak, 4);
        if (nonFinite > 0)
            s << ", " << nonFinite << " NaN/Inf, the first at sample " << firstNonFinite;
        if (denormal > 0)
            s << ", " << denormal << " denormals, the first at sample " << firstDenormal;
        return s;
    }
};

/** Sends `input` (one row per host input channel) through the instance in
    blocks of the sizes `nextSize` gives, calling `betweenBlocks` before
    each, and returns what the main output channels carry. */
Signal play (juce::AudioPluginInstance& instance, const Signal& input, const std::function<int()>& nextSize,
             const std::function<void()>& betweenBlocks = {})
{
    // Row 0 sets the length of the stream, so the other rows must be at least as long. No rows at
    // all gives output rows of length 0 and no call to processBlock.
    const int channels = hostChannels (instance);
    const int outputs = instance.getTotalNumOutputChannels();
    const int total = input.empty() ? 0 : (int) input[0].size();
    Signal output ((size_t) outputs, std::vector<float> ((size_t) total));
    juce::AudioBuffer<float> buffer (channels, 1);
    juce::MidiBuffer midi;
    for (int at = 0; at < total;)
    {
        // nextSize must give at least 1, or the loop would not advance. The last block is cut to
        // what is left: 16384 samples in blocks of 7 make 2340 full blocks and one of 4.
        const int n = juce::jmin (nextSize(), total - at);
        // The last argument lets the buffer keep its allocation when the size shrinks. Old content
        // is not preserved, and the clear that follows wipes the previous block's output, so
        // channels without an input row go in silent.
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < juce::jmin (channels, (int) input.size()); ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + at, n);
        // Runs on the same thread as processBlock, so changes made here fall between two blocks
        // and cannot overlap the processing.
        if (betweenBlocks)
            betweenBlocks();
        instance.processBlock (buffer, midi);
        // The outputs sit in the first channels of the same buffer, over the inputs, so they must
        // be copied out before the next turn clears it.
        for (int ch = 0; ch < outputs; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, output[(size_t) ch].begin() + at);
        at += n;
    }
    return output;
}

std::function<int()> fixedBlocks (int size)
{
    return [size] { return size; };
}

/** Noise under a sine at about -12 dBFS on the main channels; the side-chain
    rows are silent unless `keyed`. */
Signal music (int inputs, int mainChannels, int samples, bool keyed = false)
{
    // Seeded anew on each call, so equal arguments give an identical signal. Runs that are
    // compared with each other depend on this.
    std::minstd_rand random (seed);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    Signal s ((size_t) inputs, std::vector<float> ((size_t) samples));
    // The sine advances 0.031 radians a sample, times the channel number counted from 1, so its
    // pitch follows the sample rate: about 237 Hz on the first channel and 474 Hz on the second at
    // 48 kHz. With the noise a sample stays within 0.2 + 0.1 = 0.3.
    for (int ch = 0; ch < inputs; ++ch)
        if (ch < mainChannels || keyed)
            for (int i = 0; i < samples; ++i)
                s[(size_t) ch][(size_t) i] = 0.2f * (float) std::sin (0.031 * i * (1 + ch)) + noise (random);
    return s;
}

// Callers pass the middle of the stream as `from`, so latency and settling at the start do not
// pull the level down. An empty range gives 0 instead of a division by zero.
double rms (const std::vector<float>& v, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * v[i];
    return v.size() > from ? std::sqrt (sum / (double) (v.size() - from)) : 0.0;
}

//==============================================================================
// 1. Random automation while processing.

/** The plug-in's saved values that are not a whole index within their
    parameter's steps, as "id=value". */
juce::StringArray invalidSavedValues (juce::AudioPluginInstance& instance)
{
    const auto state = ProjectState::pluginStateIn (ProjectState::projectOf (instance));
    // The message itself becomes an entry in the list, so a missing state counts as a failure for
    // a caller that only tests whether the list is empty.
    if (state == nullptr)
        return { "no plug-in state in the project" };
    juce::StringArray invalid;
    int seen = 0;
    for (auto* child : state->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = child->getStringAttribute ("id");
        // A missing value reads as -1 and so fails the range test below.
        const double value = child->getDoubleAttribute ("value", -1.0);
        // VST3 ids are JUCE's hash of our string ids.
        const juce::String vst3Id ((juce::uint32) id.hashCode() & 0x7fffffffu);
        // Looks the saved id up among the host's parameters to learn how many steps it has. A
        // saved parameter without a match is not judged here; it shows up as a shortfall in
        // `seen`.
        for (auto* p : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
                hosted != nullptr && hosted->getParameterID() == vst3Id)
            {
                ++seen;
                // With 3 steps the values 0, 1 and 2 pass, while 3 and 1.5 are listed. The test is
                // written as a negated "good" condition so that NaN, for which every comparison is
                // false, is listed too.
                if (!(value >= 0.0 && value <= p->getNumSteps() - 1 && value == std::floor (value)))
                    invalid.add (id + "=" + child->getStringAttribute ("value"));
            }
    }
    // Eleven controls on each of two channels plus link, power and external control make 25.
    // Without this count, a state in which no id matched would give an empty list and pass.
    if (seen != 25)
        invalid.add (juce::String (seen) + " of the 25 parameters in the state");
    return invalid;
}

// Plays four seconds while changing parameters before every block, then judges three things: the
// output samples, the values the host reads back, and the values the plug-in saves.
void checkRandomAutomation (PluginSession& session, Report& report)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr double seconds = 4.0;
    auto instance = session.createInstance (rate, block);
    // The comma with void() lets a function without a result report the failure and leave in one
    // statement.
    if (instance == nullptr)
        return report.check (false, "an instance to automate", session.getError()), void();
    start (*instance, rate, block);

    // Every parameter the host lists, the wrapper's Program and Bypass too.
    const auto& params = instance->getParameters();
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    int events = 0, blocks = 0;
    // Play calls this before each block. Each parameter has a one in four chance of a change, and
    // the new value is a second draw from the same generator, so the sequence repeats only while
    // the number and order of parameters stay the same. Four seconds make 192000 / 256 = 750
    // blocks.
    const auto automate = [&]
    {
        for (auto* p : params)
            if (unit (random) < 0.25f)
            {
                p->beginChangeGesture();
                p->setValueNotifyingHost (unit (random));
                p->endChangeGesture();
                ++events;
            }
        // What the plug-in answers reaches the host through its message
        // loop; give it a turn now and then, as a host's idle time does.
        if (++blocks % 16 == 0)
            PluginSession::pumpMessages (1);
    };

    // Peaks of -6 dBFS; no control raises a level by more than the 20 dB of
    // make-up gain, and the filters overshoot by less than 6 dB more.
    const int inputs = instance->getTotalNumInputChannels();
    // Keyed, so the side-chain inputs carry a signal whenever the automation happens to switch
    // External Control on. The factor 1.6 takes the largest sample from 0.3 to 0.48, about -6.4
    // dBFS.
    auto input = music (inputs, 2, (int) (rate * seconds), true);
    for (auto& row : input)
        for (auto& x : row)
            x *= 1.6f;
    const auto output = play (*instance, input, fixedBlocks (block), automate);
    Scan scan;
    for (const auto& row : output)
        scan.add (row);
    report.info (juce::String (seconds, 1) + " s at " + hz (rate) + " in blocks of " + juce::String (block) + ": " + juce::String (events) +
                 " changes to " + juce::String (params.size()) + " parameters (seed " + juce::String (seed) + "), " + scan.describe());
    checked (report, scan.nonFinite == 0, "under random automation the output stays finite", scan.describe());
    // The limit is linear: 10.0 is +20 dBFS. It follows from the sum above: 0.48 times 10 for 20
    // dB of make-up, times 2 for just under 6 dB of overshoot, gives 9.6.
    checked (report, scan.peak <= 10.0f, "under random automation the output stays within +20 dBFS", scan.describe());

    // The last changes may still be on their way to the host, so the message loop gets a turn
    // before the values are read back.
    PluginSession::pumpMessages (200);
    juce::StringArray badHostValues;
    for (auto* p : params)
    {
        const float v = p->getValue();
        // Negated so that NaN counts as bad as well. An empty text is a failure even when the
        // value is in range.
        if (!(v >= 0.0f && v <= 1.0f) || p->getCurrentValueAsText().isEmpty())
            badHostValues.add (p->getName (40) + "=" + juce::String (v) + " \"" + p->getCurrentValueAsText() + "\"");
    }
    checked (report, badHostValues.isEmpty(), "afterwards every parameter reads back a value in 0..1 with a text",
             badHostValues.joinIntoString ("; "));
    // The saved state is examined as well as the host's own view, because the two reach this check
    // by different routes and can disagree.
    const auto invalid = invalidSavedValues (*instance);
    checked (report, invalid.isEmpty(), "afterwards the plug-in saves a whole step of every parameter", invalid.joinIntoString ("; "));
}

//==============================================================================
// 2. A restored state saves to the same bytes.

/** The plug-in's own state bytes: JUCE's VST3 hosting keeps them, base64
    encoded, as the component state in its project block. */
juce::MemoryBlock pluginBytes (juce::AudioPluginInstance& instance)
{
    // Stays empty when the project cannot be parsed or has no component entry. Callers must
    // therefore test the size, or two failures would compare as equal.
    juce::MemoryBlock bytes;
    const auto project = ProjectState::projectOf (instance);
    if (auto head = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize()))
        if (auto* component = head->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());
    return bytes;
}

/** The plug-in's bytes once they stop changing: its gang settles linked
    controls on a timer of its own. */
juce::MemoryBlock settledBytes (juce::AudioPluginInstance& instance)
{
    // Reads until two results 60 ms apart are equal, which is longer than the 33 ms tick of the
    // gang, so a pending change gets the chance to show between them. After 20 turns, about 1.2 s,
    // it gives up and returns the latest bytes, settled or not.
    auto bytes = pluginBytes (instance);
    for (int turn = 0; turn < 20; ++turn)
    {
        PluginSession::pumpMessages (60);
        auto again = pluginBytes (instance);
        if (again == bytes)
            break;
        bytes = std::move (again);
    }
    return bytes;
}

/** Where two byte blocks first differ, with the text around it. */
juce::String firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // If one block is the beginning of the other, the loop stops at the end of the shorter one,
    // and that length is the reported position. For equal blocks it is their common size.
    size_t i = 0;
    while (i < a.getSize() && i < b.getSize() && a[i] == b[i])
        ++i;
    const auto around = [i] (const juce::MemoryBlock& m)
    {
        // Shows up to 40 bytes on either side: a difference at byte 10 prints bytes 0 to 49, one
        // at byte 100 prints 60 to 139. The position never exceeds either size, so the length
        // cannot become negative.
        const size_t from = i > 40 ? i - 40 : 0;
        return juce::String::fromUTF8 ((const char*) m.getData() + from, (int) (juce::jmin (m.getSize(), i + 40) - from));
    };
    return juce::String (a.getSize()) + " vs " + juce::String (b.getSize()) + " bytes, first difference at byte " + juce::String (i) +
           ": \"" + around (a) + "\" vs \"" + around (b) + "\"";
}

// Each case prepares one instance, moves its project into a fresh second one, and compares the
// plug-in's own bytes from both. Comparing bytes rather than values also catches changes in order,
// formatting or attributes that are not parameters.
void checkStateSavesAgainTheSame (PluginSession& session, Report& report)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::AudioPluginInstance&)> setUp;
    };
    const Case cases[] = {
        { "defaults", [] (juce::AudioPluginInstance&) {} },
        { "factory program 30",
          [] (juce::AudioPluginInstance& i)
          {
              // Index 30 is the last of the 31 factory programs. The change is confirmed through
              // the host before anything is saved, as it does not have to be visible at once.
              i.setCurrentProgram (30);
              PluginSession::waitFor ([&] { return i.getCurrentProgram() == 30; });
          } },
        { "hand-set values, channels unlinked",
          [] (juce::AudioPluginInstance& i)
          {
              // The link goes off in a call of its own, whose message turn comes before the
              // channel values are set. In one batch with them, the gang could still copy one
              // channel's values onto the other.
              applySettings (i, { { "Stereo Link", 0.0f } });
              applySettings (i, { { "Compress Threshold 1", 3.0f / 15.0f },
                                  { "Compress Ratio 2", 1.0f },
                                  { "Limit Recovery 1", 1.0f },
                                  { "Compress Gain 2", 0.7f },
                                  { "Bypass 2", 1.0f },
                                  { "External Control", 1.0f },
                                  { "Power", 0.0f } });
          } },
        { "a project with an editor scale and an unknown user preset",
          [] (juce::AudioPluginInstance& i)
          {
              // Takes the instance's own project apart, alters attributes on the state element
              // itself rather than on its parameters, and loads the result back into the same
              // instance. The comparison then covers data that no parameter carries.
              const auto project = ProjectState::projectOf (i);
              if (auto state = ProjectState::pluginStateIn (project))
              {
                  state->setAttribute ("uiScale", "1.5");
                  state->setAttribute ("presetName", "Nowhere To Be Found");
                  state->setAttribute ("presetIsUser", "1");
                  const auto changed = ProjectState::projectWith (project, *state);
                  i.setStateInformation (changed.getData(), (int) changed.getSize());
              }
          } },
    };

    for (const auto& c : cases)
    {
        auto first = session.createInstance();
        auto second = session.createInstance();
        if (first == nullptr || second == nullptr)
            return report.check (false, juce::String (c.what) + ": two instances", session.getError()), void();
        c.setUp (*first);
        // Settled before the project is taken on the next line, so that the project holds the same
        // values as the bytes it is compared with.
        const auto saved = settledBytes (*first);
        const auto project = ProjectState::projectOf (*first);
        second->setStateInformation (project.getData(), (int) project.getSize());
        // Waiting here as well means that a link which alters the channels after the restore shows
        // up as a difference instead of going unnoticed.
        const auto savedAgain = settledBytes (*second);
        checked (report, saved.getSize() > 0 && saved == savedAgain,
                 juce::String (c.what) + ": restored into a fresh instance, the plug-in saves the same " + juce::String (saved.getSize()) +
                     " bytes",
                 firstDifference (saved, savedAgain));
    }
}

//==============================================================================
// 3. Rates and block sizes.

/** One stream's outcome, as plain data a child process can hand back. */
struct Outcome
{
    // The level is that of the quieter channel, the difference is the largest against the
    // reference, and -1 means that no sample was off by more than the tolerance.
    Scan scan;
    double level = 0.0, difference = 0.0;
    int firstDifferent = -1, channelDifferent = -1; // the first sample off by more than -80 dBFS
};

// A linear difference: 20 * log10 (1e-4) = -80 dBFS. A difference of exactly this size still
// passes.
constexpr double sameOutput = 1.0e-4;

void checkRatesAndBlockSizes (PluginSession& session, Report& report)
{
    const int blockSizes[] = { 512, 1, 7, 64, 4096, 8192 }; // 512 first: the reference
    // Blocks longer than the announced maximum are not played here: VST3
    // forbids hosts to send them, and JUCE 7.0.5's wrapper copies each
    // channel into scratch space sized for that maximum before our code
    // runs. The processor's own splitting of long blocks is unit-tested.
    constexpr int mostVarying = 2048;
    // Divides evenly by 512, 64, 4096 and 8192, giving 32, 256, 4 and 2 blocks; only the blocks of
    // 7 and the random ones end on a short block. It lasts about 0.37 s at 44.1 kHz and 0.085 s at
    // 192 kHz.
    constexpr int samples = 16384; // the same stream in every configuration

    // `sizes` must not give more than `prepared`, the maximum announced to the plug-in before the
    // run.
    struct Run
    {
        juce::String what;
        int prepared;
        std::function<int()> sizes;
    };
    double audioSeconds = 0.0;
    for (double rate : rates)
    {
        auto instance = session.createInstance (rate, 512);
        if (instance == nullptr)
            return report.check (false, "an instance at " + hz (rate), session.getError()), void();
        const auto input = music (instance->getTotalNumInputChannels(), 2, samples);

        // The stream in blocks of 512 is the reference: with unchanged
        // controls, how the host cuts the stream must not change what it hears.
        Signal reference;
        // Works in two steps: the call prepares the instance, and the function it returns plays
        // the stream. That function must be run before the next call, which prepares the same
        // instance again. It keeps its own copy of the run but refers to the input and the
        // reference of this rate.
        const auto startRun = [&] (const Run& run)
        {
            start (*instance, rate, run.prepared);
            audioSeconds += samples / rate;
            return [&, run]
            {
                const auto output = play (*instance, input, run.sizes);
                // The first run to finish becomes the reference and is then compared with itself,
                // giving a difference of 0. The 512 entry must therefore stay first in blockSizes.
                if (reference.empty())
                    reference = output;
                Outcome o;
                for (const auto& row : output)
                    o.scan.add (row);
                // Taking the lower of the two levels means that one dead channel is enough to fail
                // the run.
                o.level = juce::jmin (rms (output[0], samples / 2), rms (output[1], samples / 2));
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < samples; ++i)
                    {
                        // A NaN difference changes neither the maximum nor the first position,
                        // since comparisons with it are false. Such samples are caught by the scan
                        // instead.
                        const double d = std::abs (output[(size_t) ch][(size_t) i] - reference[(size_t) ch][(size_t) i]);
                        o.difference = std::max (o.difference, d);
                        // The channels are walked one after the other, so the earliest sample has
                        // to be kept by comparison. If channel 1 first differs at sample 900 and
                        // channel 2 at 300, the result is sample 300 of channel 2; on a tie the
                        // first channel stays.
                        if (d > sameOutput && (o.firstDifferent < 0 || i < o.firstDifferent))
                            std::tie (o.firstDifferent, o.channelDifferent) = std::pair (i, ch);
                    }
                return o;
            };
        };
        const auto faultsIn = [&] (const Run& run, const Outcome& o)
        {
            juce::StringArray faults;
            // The output must keep at least a tenth of the input's level, so a finite but nearly
            // silent stream also fails. The input measures about 0.153 (0.141 from the sine, 0.058
            // from the noise), which puts the limit near 0.015.
            if (o.scan.nonFinite > 0 || o.level < 0.1 * rms (input[0], samples / 2))
                faults.add (run.what + ": " + o.scan.describe() + ", level " + juce::String (o.level, 4));
            if (o.difference > sameOutput)
                faults.add (run.what + ": differs from blocks of 512 by up to " + juce::String (o.difference, 6) + " from sample " +
                            juce::String (o.firstDifferent) + " of channel " + juce::String (o.channelDifferent + 1));
            return faults;
        };

        std::vector<Run> runs;
        for (int b : blockSizes)
            runs.push_back ({ "blocks of " + juce::String (b), b, fixedBlocks (b) });
        // Shared ownership, because the function that draws from it is copied along with its Run.
        // All copies advance one sequence; a generator held by value would start again in each
        // copy.
        auto random = std::make_shared<std::minstd_rand> (seed);
        runs.push_back ({ "blocks of 1.." + juce::String (mostVarying) + " at random", mostVarying,
                          [random] { return std::uniform_int_distribution<int> (1, mostVarying) (*random); } });
        juce::StringArray faults;
        // The first pair of parentheses prepares, the second plays. The runs go in the order they
        // were added, which puts the reference first.
        for (const auto& run : runs)
            faults.addArray (faultsIn (run, startRun (run)()));
        checked (report, faults.isEmpty(),
                 hz (rate) + ": blocks of 1, 7, 64, 4096, 8192 and 1.." + juce::String (mostVarying) +
                     " at random give finite output that carries the signal, as blocks of 512 do",
                 faults.joinIntoString ("; "));

        instance->releaseResources();
    }
    report.info (juce::String (std::size (rates)) + " rates x " + juce::String (std::size (blockSizes)) +
                 " block sizes, 1 varying: " + juce::String (audioSeconds, 1) + " s of audio");
}

//==============================================================================
// 4. Silence in, silence out.

void checkSilence (PluginSession& session, Report& report)
{
    constexpr double seconds = 0.5;
    for (double rate : rates)
    {
        juce::StringArray results;
        // One verdict for both settings: either of them can clear it, and the text of both is kept
        // so that a failure shows them side by side.
        bool silent = true;
        for (const bool driven : { false, true })
        {
            auto instance = instanceAt (session, report, rate, driven);
            if (instance == nullptr)
                return;
            start (*instance, rate, 512);
            // Must come after start, since the latency belongs to the prepared rate. It decides
            // how many samples at the head of each output row are left out of the scan.
            const int latency = reportedLatency (*instance, rate);
            const Signal quiet ((size_t) instance->getTotalNumInputChannels(), std::vector<float> ((size_t) (rate * seconds)));
            const auto output = play (*instance, quiet, fixedBlocks (512));
            Scan scan;
            for (const auto& row : output)
                scan.add (row, (size_t) latency);
            // The non-finite count is tested separately because such samples do not enter the
            // peak: a stream of nothing but NaN would have a peak of 0.
            silent = silent && scan.nonFinite == 0 && scan.peak < silenceFloor;
            results.add (juce::String (driven ? "driven hard" : "defaults") + " " + scan.describe() + " after " + juce::String (latency) +
                         " samples of latency");
        }
        checked (report, silent, hz (rate) + ": silence in gives silence out (below -200 dBFS), at defaults and driven hard",
                 results.joinIntoString ("; "));
    }
    report.info (juce::String (std::size (rates)) + " rates x 2 settings: " + juce::String (std::size (rates) * 2 * seconds, 1) +
                 " s of silence");
}

//==============================================================================
// 5. Hostile signals: no NaN, Inf or denormal comes out.

void checkHostileSignals (PluginSession& session, Report& report)
{
    // `at` gives one input sample from its position, the sample rate and a generator, so a source
    // keeps the same shape in seconds at every rate.
    struct Source
    {
        const char* what;
        double seconds;
        std::function<float (int sample, double rate, std::minstd_rand&)> at;
    };
    // At 48 kHz the impulses fall on samples 0 and 24000 and leave about 3.5 s for the tails. The
    // square wave is +1 for samples 0 to 479 and -1 for 480 to 959, a period of 960 samples or 50
    // Hz.
    const Source sources[] = {
        { "full-scale white noise", 1.0,
          [] (int, double, std::minstd_rand& r) { return std::uniform_real_distribution<float> (-1.0f, 1.0f) (r); } },
        // Two single impulses, then seconds of silence in which every
        // filter's tail decays towards the denormal range.
        { "single impulses", 4.0,
          [] (int i, double rate, std::minstd_rand&) { return i == 0 ? 1.0f : (i == (int) (rate * 0.5) ? -1.0f : 0.0f); } },
        { "a +-1.0 square wave at 50 Hz", 1.0,
          [] (int i, double rate, std::minstd_rand&) { return std::fmod (i * 100.0 / rate, 2.0) < 1.0 ? 1.0f : -1.0f; } },
    };

    double audioSeconds = 0.0;
    for (double rate : rates)
    {
        juce::StringArray faults;
        for (const bool driven : { false, true })
        {
            auto instance = instanceAt (session, report, rate, driven);
            if (instance == nullptr)
                return;
            for (const auto& source : sources)
            {
                // One instance plays all the sources in turn, so each begins with a release and a
                // new preparation. The generator is also started afresh, which keeps the noise
                // independent of what was played before.
                start (*instance, rate, 512);
                std::minstd_rand random (seed);
                const int inputs = instance->getTotalNumInputChannels();
                Signal input ((size_t) inputs, std::vector<float> ((size_t) (rate * source.seconds)));
                // Channels are the inner loop, so the noise source draws a new value for each of
                // them and the channels differ. The impulses and the square wave ignore the
                // generator and are identical on every input.
                for (size_t i = 0; i < input[0].size(); ++i)
                    for (int ch = 0; ch < inputs; ++ch)
                        input[(size_t) ch][i] = source.at ((int) i, rate, random);
                Scan scan;
                for (const auto& row : play (*instance, input, fixedBlocks (512)))
                    scan.add (row);
                audioSeconds += source.seconds;
                // The whole output is judged, including the samples before the latency has passed.
                if (!scan.clean())
                    faults.add (juce::String (driven ? "driven hard, " : "defaults, ") + source.what + ": " + scan.describe());
            }
        }
        checked (report, faults.isEmpty(),
                 hz (rate) + ": noise, impulses and square waves, at defaults and driven hard, give no NaN, Inf or denormal",
                 faults.joinIntoString ("; "));
    }
    report.info (juce::String (std::size (rates)) + " rates x 2 settings x " + juce::String (std::size (sources)) +
                 " signals on every input: " + juce::String (audioSeconds, 1) + " s of audio");
}

//==============================================================================
// 6. Buses switched between prepares.

void checkBusesBetweenPrepares (PluginSession& session, Report& report)
{
    constexpr double rate = 48000.0;
    // 12000 samples are 0.25 s, or 23 full blocks and a last one of 224 samples.
    constexpr int block = 512, samples = 12000;
    using Set = juce::AudioChannelSet;
    struct Step
    {
        const char* what;
        Set main, sidechain;
    };
    // The first layout comes back at the end, so the instance must also return to where it began
    // after passing through the mono and disabled ones.
    const Step steps[] = {
        { "stereo, side-chain stereo", Set::stereo(), Set::stereo() }, { "stereo, side-chain disabled", Set::stereo(), Set::disabled() },
        { "stereo, side-chain mono", Set::stereo(), Set::mono() },     { "mono, side-chain mono", Set::mono(), Set::mono() },
        { "mono, side-chain disabled", Set::mono(), Set::disabled() }, { "mono, side-chain stereo", Set::mono(), Set::stereo() },
        { "stereo, side-chain stereo", Set::stereo(), Set::stereo() },
    };

    auto instance = session.createInstance (rate, block);
    if (instance == nullptr)
        return report.check (false, "an instance to switch buses on", session.getError()), void();
    // Keyed from the side-chain, so its bus matters to the signal path.
    applySettings (*instance, { { "External Control", 1.0f } });

    // Set by the first layout that is accepted; every later one is compared with it. -1 marks that
    // there is none yet.
    int firstLatency = -1;
    for (const auto& step : steps)
    {
        // VST3 allows bus arrangements to change only while the plug-in is inactive, so the stream
        // ends before the new layout is offered.
        instance->releaseResources();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (step.main);
        // A disabled side-chain is still added as an entry. The layout must keep the same number
        // of buses; only the channel set of the second one changes.
        layout.inputBuses.add (step.sidechain);
        layout.outputBuses.add (step.main);
        if (!instance->setBusesLayout (layout))
        {
            report.check (false, juce::String (step.what) + ": the layout is taken");
            continue;
        }
        start (*instance, rate, block);
        const int latency = reportedLatency (*instance, rate);
        if (firstLatency < 0)
            firstLatency = latency;

        // The input is made anew for each step because the channel count follows the layout. It is
        // keyed, as the side-chain drives the processing here; with the bus disabled there are
        // simply no rows for it.
        const int mainChannels = step.main.size();
        const auto input = music (instance->getTotalNumInputChannels(), mainChannels, samples, true);
        const auto output = play (*instance, input, fixedBlocks (block));
        Scan scan;
        for (const auto& row : output)
            scan.add (row);
        // Starts above any level expected here and falls to the quietest main channel, so a single
        // silent channel fails the step.
        double level = 1.0;
        for (int ch = 0; ch < mainChannels; ++ch)
            level = std::min (level, rms (output[(size_t) ch], samples / 2));
        checked (report, (int) output.size() == mainChannels && scan.nonFinite == 0 && level > 0.1 * rms (input[0], samples / 2),
                 juce::String (step.what) + ": finite output on every main channel that carries the signal",
                 juce::String ((int) output.size()) + " output channels, " + scan.describe() + ", level " + juce::String (level, 4));
        report.equal (latency, firstLatency, juce::String (step.what) + ": the same latency is reported");
    }
    report.info (juce::String (std::size (steps)) + " layouts in turn on one instance at " + hz (rate) + ", keyed externally: " +
                 juce::String (std::size (steps) * samples / rate, 2) + " s of audio; latency " + juce::String (firstLatency) + " samples");
    instance->releaseResources();
}

//==============================================================================
// 7. The editor opened and closed while audio runs.

/** Plays on a thread of its own as a host's audio thread does: processBlock
    only, paced at about twice real time, until stopped. */
class AudioThread
{
public:
    // The thread loops over 64 blocks of prepared input. A block of 512 at 48 kHz lasts 10.7 ms
    // and the pause is 500 * 512 / 48000 = 5.3, cut to 5 ms; short blocks still pause for at least
    // 1 ms. The instance must already be prepared, as processing starts during construction.
    AudioThread (juce::AudioPluginInstance& pluginInstance, double rate, int blockSize)
        : instance (pluginInstance), input (music (instance.getTotalNumInputChannels(), 2, blockSize * 64)),
          blockMilliseconds (juce::jmax (1, (int) (500.0 * blockSize / rate))), thread ([this, blockSize] { run (blockSize); })
    {
    }
    ~AudioThread() { stop(); }

    // May be called more than once: after the first join the thread is no longer joinable, so the
    // destructor's call does nothing further. It waits for the current block and its pause to end.
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }
    int blocksPlayed() const { return blocks.load(); }
    const Scan& scan() const { return found; } // read after stop()

private:
    void run (int blockSize)
    {
        // Buffer and input exist before the loop, so the loop itself only copies, processes and
        // scans.
        juce::AudioBuffer<float> buffer (hostChannels (instance), blockSize);
        juce::MidiBuffer midi;
        const int loop = (int) input[0].size() / blockSize;
        for (int b = 0; running; ++b)
        {
            buffer.clear();
            for (size_t ch = 0; ch < input.size(); ++ch)
                buffer.copyFrom ((int) ch, 0, input[ch].data() + (b % loop) * blockSize, blockSize);
            instance.processBlock (buffer, midi);
            // The scan takes each block channel by channel, so its sample positions count across
            // channels and blocks and are not a time in the stream.
            for (int ch = 0; ch < instance.getTotalNumOutputChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    found.add (buffer.getSample (ch, i));
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (blockMilliseconds));
        }
    }

    // Held by reference: the instance must outlive this object and must not be released until stop
    // has returned.
    juce::AudioPluginInstance& instance;
    const Signal input;
    const int blockMilliseconds;
    std::atomic<bool> running{ true };
    std::atomic<int> blocks{ 0 };
    // Written by the audio thread without a lock. The join in stop is what makes it readable from
    // another thread, unlike `blocks`, which is atomic and can be read while audio runs.
    Scan found;
    std::thread thread; // last: starts once everything above exists
};

void checkEditorWhileAudioRuns (PluginSession& session, Report& report)
{
    if (!checked (report, juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(), "an X display to open the editor on",
                  "DISPLAY is not set (scripts/with-display starts Xvfb with a window manager)"))
        return;
    constexpr double rate = 48000.0;
    constexpr int block = 512, openings = 6, openMilliseconds = 300;
    auto instance = session.createInstance (rate, block);
    if (instance == nullptr)
        return report.check (false, "an instance for the editor", session.getError()), void();
    // Done before the audio thread exists, since that thread calls processBlock and nothing else.
    PluginSession::prepare (*instance, rate, block);

    int opened = 0, silentWhileOpen = 0;
    {
        // Lives in its own scope, so its destructor joins the thread before the instance is
        // released below, whichever way the loop ends.
        AudioThread audio (*instance, rate, block);
        for (int i = 0; i < openings; ++i)
        {
            // The caller owns the editor that createEditorIfNeeded returns. A null one ends the
            // loop, which leaves `opened` short of `openings` and fails the check after it.
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
            if (editor == nullptr)
                break;
            // Set before addToDesktop, which uses it to decide whether the window is opaque or
            // semi-transparent.
            editor->setOpaque (true);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            // Counted before the window gets its 300 ms of messages. With a pause of 5 ms a block,
            // dozens of blocks should pass in that time; an unchanged count means that audio stood
            // still.
            const int before = audio.blocksPlayed();
            PluginSession::pumpMessages (openMilliseconds);
            opened += editor->getPeer() != nullptr ? 1 : 0;
            silentWhileOpen += audio.blocksPlayed() == before ? 1 : 0;
            // Destroyed while still on the desktop: taking it off first makes
            // the embedded window's teardown hit a destroyed X window.
            instance->editorBeingDeleted (editor.get());
            // The instance has just been told to forget this editor. Without that it would still
            // hold the old pointer when the next turn asks for an editor.
            editor.reset();
            PluginSession::pumpMessages (50);
        }
        // Must come before scan is read. It also fixes the block count, so the figures in the
        // report belong together.
        audio.stop();
        report.info (juce::String (openings) + " openings of " + juce::String (openMilliseconds) + " ms while " +
                     juce::String (audio.blocksPlayed()) + " blocks of " + juce::String (block) + " played (" +
                     juce::String (audio.blocksPlayed() * block / rate, 1) + " s of audio), " + audio.scan().describe());
        report.equal (opened, openings, "the editor opens in a window every time");
        report.equal (silentWhileOpen, 0, "audio keeps running while the editor is open");
        // The peak must exceed 0.01, or -40 dBFS, so a stream that is finite but silent does not
        // pass.
        checked (report, audio.scan().nonFinite == 0 && audio.scan().peak > 0.01f, "the output stays finite and carries the signal",
                 audio.scan().describe());
    }
    // Checked after the last editor is gone and the messages have been pumped. It counts the
    // components JUCE itself still has on the desktop.
    report.equal (juce::Desktop::getInstance().getNumComponents(), 0, "no window is left on the desktop");
    instance->releaseResources();
}

// Each object registers its check when it is constructed during static initialisation. Within this
// file that happens from top to bottom; the language sets no such order between source files.
RegisterChecks automation ("Validation 1: random automation while processing", checkRandomAutomation);
RegisterChecks stateBytes ("Validation 2: a restored state saves the same bytes", checkStateSavesAgainTheSame);
RegisterChecks blockSizes ("Validation 3: rates and block sizes", checkRatesAndBlockSizes);
RegisterChecks silence ("Validation 4: silence", checkSilence);
RegisterChecks hostile ("Validation 5: no NaN, Inf or denormal", checkHostileSignals);
RegisterChecks buses ("Validation 6: buses switched between prepares", checkBusesBetweenPrepares);
RegisterChecks editorWithAudio ("Validation 7: editor opened and closed while audio runs", checkEditorWhileAudioRuns);
} // namespace
