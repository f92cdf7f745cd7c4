// The built LV2 bundle in a small lilv host that reads the patch:Set
// messages the plug-in writes to its notify port, as an LV2 host learns the
// value of each parameter. After instantiation, a preset load and a state
// restore the host must have heard every one of the 25 parameters, with the
// plug-in's value, including those the step left as they were.
//
//   lv2_values_tests <path to Orvane Corlith.lv2>
#include "tests/support/FactoryRows.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs the plug-in through lilv in fixed blocks of silence and compares what its notify port
// announces with a table of expected values. Lv2Host owns the lilv world, the instance and the
// port buffers, and its UridMap gives the plug-in and the message parser the same numbers for
// URIs. Each runAndListen() call refills the atom ports before every block and gathers the
// patch:Set messages into a Values map, which misheard() checks against one built by rowValues().
// A preset load or state restore runs no block itself, so its announcements show only in the next
// runAndListen(). main() must store the bundle path before a host is built.
const char* bundlePath = nullptr;
constexpr const char* pluginUri = "https://halvenor.example/plugins/orvane-corlith";
constexpr uint32_t blockFrames = 256;
constexpr uint32_t atomBytes = 65536;
constexpr double sampleRate = 48000.0;

using Values = std::map<std::string, float>;

/** Every parameter's plain value for a factory row (bypass off), with
    "external" and "power" as a fresh instance has them. */
Values rowValues (const factoryrows::Row& row)
{
    Values values;
    for (int c = 1; c <= 2; ++c)
    {
        // One row holds a single set of channel values, so both channels get the same ones. With
        // ten bases this makes 2 * (10 + 1) + 3 = 25 entries, the count the test checks.
        for (size_t i = 0; i < std::size (factoryrows::bases); ++i)
            values[std::string (factoryrows::bases[i]) + "_" + std::to_string (c)] = row.plainValues[i];
        values["bypass_" + std::to_string (c)] = 0.0f;
    }
    values["stereo"] = row.plainValues[10];
    values["external"] = 0.0f;
    values["power"] = 1.0f;
    return values;
}

/** URIDs as a list of strings: URID i + 1 is entry i. */
struct UridMap
{
    std::vector<std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        // Entries are only appended, never removed or reordered, so a URID stays valid for the
        // life of the map. The first URI gets 1 and the second 2; 0 stays free because LV2
        // reserves it for "no URID".
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }
    static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        // Both 0 and a number not handed out yet give null; without the lower bound, urid - 1
        // would wrap around for 0.
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }
};

/** One instance of the plug-in with every port connected, and what its
    notify port said. */
class Lv2Host
{
public:
    Lv2Host()
    {
        // The forge looks up the URIDs of the atom types through the map here, so this has to come
        // before an atom is written.
        lv2_atom_forge_init (&forge, &map);
        world = lilv_world_new();
        // The trailing slash matters: lilv takes a bundle as the URI of a directory and resolves
        // the files inside it against that.
        LilvNode* bundle = lilv_new_file_uri (world, nullptr, (std::string (bundlePath) + "/").c_str());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
        LilvNode* uri = lilv_new_uri (world, pluginUri);
        // The plug-in belongs to the world and is not freed on its own. If it is not found, the
        // constructor returns with `instance` still null, which isReady() reports.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
        if (plugin == nullptr)
            return;

        instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        if (instance == nullptr)
            return;
        // Ports are connected between instantiation and activation, so the plug-in has a valid
        // buffer for each port before its first run.
        connectPorts();
        lilv_instance_activate (instance);
    }

    ~Lv2Host()
    {
        // The instance goes before the world that holds its plug-in's data, and is deactivated
        // before it is freed. After a failed construction there is only the world to free.
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_world_free (world);
    }

    // The notify port is part of being ready because runAndListen() uses its number as an index
    // without checking it.
    bool isReady() const { return instance != nullptr && notifyPort >= 0; }

    /** Runs a few blocks of silence and returns each parameter's last
        announced plain value. */
    Values runAndListen (int blocks = 3)
    {
        Values heard;
        const auto prefix = std::string (pluginUri) + ":";
        for (int b = 0; b < blocks; ++b)
        {
            // Repeated for every block: the plug-in has overwritten the output header with its own
            // sequence, and an input message must not be delivered twice.
            for (auto& port : ports)
                if (port.isAtom)
                    resetAtomPort (port);
            lilv_instance_run (instance, blockFrames);

            const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (ports[(size_t) notifyPort].atom.data());
            LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
            {
                // Blank is the older atom type for an object and has the same layout, so both are
                // accepted.
                if (event->body.type != urid (LV2_ATOM__Object) && event->body.type != urid (LV2_ATOM__Blank))
                    continue;
                const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
                if (object->body.otype != urid (LV2_PATCH__Set))
                    continue;
                const LV2_Atom* property = nullptr;
                const LV2_Atom* value = nullptr;
                // The 0 ends the list of keys. A key the object lacks leaves its pointer null,
                // which the next check relies on.
                lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value), &value, 0);
                if (property == nullptr || value == nullptr || property->type != urid (LV2_ATOM__URID) ||
                    value->type != urid (LV2_ATOM__Float))
                    continue;
                const std::string name = UridMap::unmap (&uridMap, reinterpret_cast<const LV2_Atom_URID*> (property)->body);
                // Only properties under the plug-in's own URI count, with the prefix cut off:
                // "<plug-in URI>:gain_1" is stored as "gain_1". A later message for the same
                // parameter replaces an earlier one.
                if (name.rfind (prefix, 0) == 0)
                    heard[name.substr (prefix.size())] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
            }
        }
        return heard;
    }

    /** Restores one of the bundle's presets by its label. */
    bool loadPreset (const std::string& label)
    {
        LilvNode* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
        LilvNode* labelNode = lilv_new_uri (world, LILV_NS_RDFS "label");
        LilvNodes* presets = lilv_plugin_get_related (plugin, presetClass);
        LilvState* state = nullptr;
        LILV_FOREACH (nodes, it, presets)
        {
            const LilvNode* preset = lilv_nodes_get (presets, it);
            // A preset's label may be in a file of its own that the bundle's manifest only points
            // to, so the resource is loaded before the label is looked up.
            lilv_world_load_resource (world, preset);
            LilvNodes* labels = lilv_world_find_nodes (world, preset, labelNode, nullptr);
            // The first preset with this label wins. The loop still runs to the end, but the null
            // check keeps a second match from replacing, and leaking, the first state.
            if (state == nullptr && labels != nullptr && lilv_nodes_size (labels) > 0 &&
                label == lilv_node_as_string (lilv_nodes_get_first (labels)))
                state = lilv_state_new_from_world (world, &map, preset);
            lilv_nodes_free (labels);
        }
        lilv_nodes_free (presets);
        lilv_node_free (presetClass);
        lilv_node_free (labelNode);
        if (state == nullptr)
            return false;
        // No callback for setting ports is passed, so the parameters have to arrive through the
        // plug-in's own state interface.
        lilv_state_restore (state, instance, nullptr, nullptr, 0, features);
        lilv_state_free (state);
        return true;
    }

    /** The instance's state, as a host saves it with a session. */
    LilvState* saveState()
    {
        // The caller owns the result and frees it with lilv_state_free(). Without a callback for
        // reading ports, the state holds what the plug-in itself saves and no port values; the
        // null directories mean that no files are kept.
        return lilv_state_new_from_instance (plugin, instance, &map, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, features);
    }
    void restoreState (LilvState* state) { lilv_state_restore (state, instance, nullptr, nullptr, 0, features); }

    /** Sends one patch:Set to the plug-in in the next block. */
    void setParameter (const std::string& id, float plainValue)
    {
        // The message leaves with the first of the two blocks. What the plug-in announces during
        // them is discarded, so a caller who needs it has to listen in some other way.
        pendingSet = { id, plainValue };
        runAndListen (2);
    }

private:
    struct Port
    {
        bool isAtom = false;
        bool isInput = false;
        float control = 0.0f;
        std::vector<float> audio;
        std::vector<uint8_t> atom;
    };

    LV2_URID urid (const char* uri) { return UridMap::map (&uridMap, uri); }

    void connectPorts()
    {
        LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        const uint32_t count = lilv_plugin_get_num_ports (plugin);
        // Sized once, before an address is handed out: the plug-in keeps pointers into these
        // elements, and a later resize would leave the control pointers dangling.
        ports.resize (count);
        std::vector<float> defaults (count, 0.0f);
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        for (uint32_t i = 0; i < count; ++i)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
            auto& p = ports[i];
            p.isInput = lilv_port_is_a (plugin, port, inputClass);
            if (lilv_port_is_a (plugin, port, audioClass))
            {
                p.audio.assign (blockFrames, 0.0f);
                lilv_instance_connect_port (instance, i, p.audio.data());
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                p.isAtom = true;
                p.atom.assign (atomBytes, 0);
                // The atom output is taken as the notify port; were there several, the last would
                // be used.
                if (!p.isInput)
                    notifyPort = (int) i;
                lilv_instance_connect_port (instance, i, p.atom.data());
            }
            else
            {
                // lilv reports NaN for a port without a default, and such a port starts at 0.
                p.control = std::isnan (defaults[i]) ? 0.0f : defaults[i];
                lilv_instance_connect_port (instance, i, &p.control);
            }
        }
        lilv_node_free (audioClass);
        lilv_node_free (atomClass);
        lilv_node_free (inputClass);
    }

    void resetAtomPort (Port& port)
    {
        if (!port.isInput)
        {
            auto* chunk = reinterpret_cast<LV2_Atom*> (port.atom.data());
            // Before a run, the size of an output atom tells the plug-in how much room follows the
            // header: 65536 - 8 = 65528 bytes. Left as it was, it would be the length of the
            // previous block's sequence.
            chunk->size = atomBytes - (uint32_t) sizeof (LV2_Atom);
            chunk->type = urid (LV2_ATOM__Chunk);
            return;
        }
        LV2_Atom_Forge_Frame sequenceFrame, objectFrame;
        lv2_atom_forge_set_buffer (&forge, port.atom.data(), atomBytes);
        // An input port gets a valid sequence even with nothing to send, so the plug-in finds an
        // empty list of events rather than old data.
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
        if (!pendingSet.first.empty())
        {
            // The time stamp has to precede the event's body; frame 0 puts the change at the start
            // of the block.
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &objectFrame, 0, urid (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urid ((std::string (pluginUri) + ":" + pendingSet.first).c_str()));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, pendingSet.second);
            lv2_atom_forge_pop (&forge, &objectFrame);
            // Cleared once written, so the message is sent in one block only.
            pendingSet = {};
        }
        // Frames close from the inside out, the object before the sequence that contains it.
        lv2_atom_forge_pop (&forge, &sequenceFrame);
    }

    // Declared first on purpose: members are initialised in order of declaration, and the options
    // below already call UridMap::map while they are being built. The structures that follow keep
    // addresses of members, so a host must not be copied or moved.
    UridMap uridMap;
    LV2_URID_Map map{ &uridMap, UridMap::map };
    LV2_URID_Unmap unmap{ &uridMap, UridMap::unmap };
    int32_t maxBlock = (int32_t) blockFrames, minBlock = 1;
    float rate = (float) sampleRate;
    // The options point at the values instead of holding them, which is why the block sizes and
    // the rate are members. Blocks from 1 to 256 frames are announced, and the zeroed last entry
    // ends the list.
    const LV2_Options_Option options[5] = { { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&uridMap, LV2_BUF_SIZE__maxBlockLength),
                                              sizeof (int32_t), UridMap::map (&uridMap, LV2_ATOM__Int), &maxBlock },
                                            { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&uridMap, LV2_BUF_SIZE__nominalBlockLength),
                                              sizeof (int32_t), UridMap::map (&uridMap, LV2_ATOM__Int), &maxBlock },
                                            { LV2_OPTIONS_INSTANCE, 0, UridMap::map (&uridMap, LV2_BUF_SIZE__minBlockLength),
                                              sizeof (int32_t), UridMap::map (&uridMap, LV2_ATOM__Int), &minBlock },
                                            { LV2_OPTIONS_INSTANCE, 0,
                                              UridMap::map (&uridMap, "http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float),
                                              UridMap::map (&uridMap, LV2_ATOM__Float), &rate },
                                            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature mapFeature{ LV2_URID__map, &map };
    const LV2_Feature unmapFeature{ LV2_URID__unmap, &unmap };
    const LV2_Feature optionsFeature{ LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature boundedFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // LV2 passes features as an array of pointers ended by null. The same array serves
    // instantiation, saving and restoring.
    const LV2_Feature* features[5] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    LV2_Atom_Forge forge{};
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<Port> ports;
    int notifyPort = -1;
    std::pair<std::string, float> pendingSet;
};

/** "id heard=… plug-in=…" for every parameter the host did not hear right. */
std::vector<std::string> misheard (const Values& heard, const Values& expected)
{
    std::vector<std::string> wrong;
    for (const auto& [id, value] : expected)
    {
        // The comparison is exact, without a tolerance: a value must arrive as the very float that
        // is expected.
        const auto it = heard.find (id);
        if (it == heard.end())
            wrong.push_back (id + " never announced");
        else if (it->second != value)
            wrong.push_back (id + " heard=" + std::to_string (it->second) + " plug-in=" + std::to_string (value));
    }
    // Catches announced parameters that are not expected at all, which the loop cannot see. A
    // single missing one is reported twice: by its name, and here as 24 instead of 25.
    if (heard.size() != expected.size())
        wrong.push_back (std::to_string (heard.size()) + " parameters announced, not " + std::to_string (expected.size()));
    return wrong;
}

std::string lines (const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += "\n  " + item;
    return text;
}
} // namespace

TEST (Lv2Values, TheHostHearsEveryValueAfterInstantiationPresetsAndRestores)
{
    Lv2Host host;
    ASSERT_TRUE (host.isReady()) << "the plug-in does not load from " << bundlePath;

    // A fresh instance: its defaults, which are the "Init" row.
    const auto fresh = rowValues (factoryrows::rows[0]);
    EXPECT_EQ (fresh.size(), 25u);
    EXPECT_TRUE (misheard (host.runAndListen(), fresh).empty()) << lines (misheard (host.runAndListen(), fresh));

    // A factory preset, through the bundle's LV2 preset.
    const auto& row = factoryrows::rows[7];
    ASSERT_TRUE (host.loadPreset (row.name));
    const auto afterPreset = host.runAndListen();
    std::printf ("heard after \"%s\":", row.name);
    for (const auto& [id, value] : afterPreset)
        std::printf (" %s=%g", id.c_str(), (double) value);
    std::printf ("\n");
    EXPECT_TRUE (misheard (afterPreset, rowValues (row)).empty()) << row.name << lines (misheard (afterPreset, rowValues (row)));

    // A session: one value set by the host, the state saved, restored into a
    // fresh instance; and restored again, so that nothing changes at all.
    host.setParameter ("gain_1", 9.0f);
    LilvState* session = host.saveState();
    ASSERT_NE (session, nullptr);
    auto expected = rowValues (row);
    expected["gain_1"] = 9.0f;

    Lv2Host reopened;
    ASSERT_TRUE (reopened.isReady());
    // The announcements of the fresh instance are used up here, so that the loop hears only what
    // follows a restore.
    reopened.runAndListen();
    for (const char* what : { "a restored session", "the same session restored again" })
    {
        // On the second pass the instance already holds these values, so a plug-in that announced
        // only changes would fail here.
        reopened.restoreState (session);
        const auto heard = reopened.runAndListen();
        EXPECT_TRUE (misheard (heard, expected).empty()) << what << lines (misheard (heard, expected));
    }
    lilv_state_free (session);
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // GoogleTest has removed its own flags from argv by now, so what remains at index 1 is the
    // bundle path.
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: lv2_values_tests <path to Orvane Corlith.lv2>\n");
        // Differs from the 1 that RUN_ALL_TESTS() returns for failed tests, so wrong usage can be
        // told apart.
        return 2;
    }
    bundlePath = argv[1];
    return RUN_ALL_TESTS();
}
