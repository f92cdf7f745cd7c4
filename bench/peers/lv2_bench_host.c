/* A minimal LV2 host for timing compressors on the same audio.

   Loads one plug-in by URI (or none, with --passthrough), reads a stereo
   float WAV into memory, feeds it through the plug-in in fixed blocks and
   prints key=value lines: CPU time of the block loop, the real-time factor,
   and the RMS of what went in and came out (so a caller can check that the
   plug-in really reduced the level).

   Everything outside the block loop (loading, instantiation, preset restore)
   is left out of the timing, and the loop itself lives in
   run_block_loop(): under callgrind, --toggle-collect=run_block_loop counts
   only that. The pass-through mode runs the same loop with the same buffer
   copies and no plug-in, so its count is the host's own share to subtract.

   Control ports take --set SYMBOL=VALUE or their default. A name that is not
   a port but one of the plug-in's patch:writable parameters (a full URI, or
   the part after the plug-in URI and ':') is sent as a patch:Set message in
   the first block. --preset LABEL restores one of the plug-in's presets
   first. --set-at SECONDS SYMBOL=VALUE changes a control port from the
   first block that starts at or after SECONDS (the host's bypass through
   the lv2:enabled port, say). */

#define _POSIX_C_SOURCE 200809L

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Enumerators rather than const variables, because C accepts them as the lengths of the arrays
   inside Host. */
enum
{
    /* Caps the --set list and the --set-at list separately, at 64 entries each. In main a 65th
       --set no longer matches its branch and ends in the usage message. */
    maxSettings = 64,
    /* The least an atom port gets; set_up_ports raises it for a port that asks for more. */
    atomBufferBytes = 65536
};

/* ---- URID map: a growing list of strings, the URID is index + 1 ---- */

typedef struct
{
    /* Owned copies of the strings. Entries are appended and not removed or reordered, so a URID
       keeps its meaning for the whole run. */
    char** uris;
    size_t count;
} UridTable;

/* Looks the string up and appends it if it is new, so equal strings get equal URIDs. With two
   entries stored, a third distinct string goes to index 2 and gets URID 3. URID 0 is not handed
   out, since LV2 reserves it for "none". */
static LV2_URID map_uri (LV2_URID_Map_Handle handle, const char* uri)
{
    UridTable* table = (UridTable*) handle;
    for (size_t i = 0; i < table->count; ++i)
        if (strcmp (table->uris[i], uri) == 0)
            return (LV2_URID) (i + 1);
    /* This may move the array of pointers but not the strings themselves, so a pointer returned
       earlier by unmap_urid stays valid. */
    table->uris = (char**) realloc (table->uris, (table->count + 1) * sizeof (char*));
    /* A copy, because callers may pass a buffer that goes away, as set_up_ports does with its
       local URI. */
    table->uris[table->count] = strdup (uri);
    return (LV2_URID) ++table->count;
}

static const char* unmap_urid (LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    UridTable* table = (UridTable*) handle;
    /* URID 0 and numbers not handed out yet give NULL instead of reading outside the array. */
    return urid >= 1 && urid <= table->count ? table->uris[urid - 1] : NULL;
}

/* ---- stereo float WAV in and out ---- */

typedef struct
{
    /* Both channels are separate allocations of `frames` samples, split from the interleaved file
       so that blocks can be copied with memcpy. */
    float* left;
    float* right;
    uint32_t frames;
    uint32_t sampleRate;
} StereoAudio;

/* Built byte by byte, so neither the alignment of p nor the byte order of the machine matters. The
   casts come before the shifts to keep the top byte out of the sign bit of an int. */
static uint32_t read_le32 (const unsigned char* p)
{
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}
static uint16_t read_le16 (const unsigned char* p) { return (uint16_t) (p[0] | p[1] << 8); }

/* Reads a 32-bit float stereo WAV (plain or extensible header). */
static int read_float_wav (const char* path, StereoAudio* audio)
{
    FILE* f = fopen (path, "rb");
    /* The comma expression prints the message and then yields 0, the failure value. The same form
       is used for the error returns further down. */
    if (f == NULL)
        return fprintf (stderr, "cannot open %s\n", path), 0;
    unsigned char header[12];
    /* The RIFF size in bytes 4 to 7 is not checked; the chunk walk below relies on the chunk sizes
       alone. */
    int ok = fread (header, 1, 12, f) == 12 && memcmp (header, "RIFF", 4) == 0 && memcmp (header + 8, "WAVE", 4) == 0;
    uint16_t channels = 0, bits = 0;
    /* Walks the chunks in file order until the audio data is found. An unsuitable format clears
       `ok` and ends the walk, as does reaching the end of the file without a data chunk. */
    while (ok)
    {
        unsigned char chunk[8];
        if (fread (chunk, 1, 8, f) != 8)
        {
            ok = 0;
            break;
        }
        uint32_t size = read_le32 (chunk + 4);
        if (memcmp (chunk, "fmt ", 4) == 0)
        {
            unsigned char fmt[40] = { 0 };
            /* 16 bytes are needed for the fields read below, and more than 40 would overrun the
               array. */
            if (size < 16 || size > sizeof fmt || fread (fmt, 1, size, f) != size)
            {
                ok = 0;
                break;
            }
            uint16_t format = read_le16 (fmt);
            channels = read_le16 (fmt + 2);
            audio->sampleRate = read_le32 (fmt + 4);
            bits = read_le16 (fmt + 14);
            /* 0xFFFE marks the extensible header. The real format tag sits at bytes 24 and 25,
               hence the minimum of 26. */
            if (format == 0xFFFE && size >= 26)
                format = read_le16 (fmt + 24); /* sub-format GUID starts with the format tag */
            /* Format 3 is IEEE float. With any other format, width or channel count the loop stops
               and the message at the end is printed. */
            ok = format == 3 && bits == 32 && channels == 2;
            /* RIFF pads chunks of odd length with one byte that the size leaves out, so without
               this step the next chunk header would be read one byte early. */
            if (size & 1)
                fseek (f, 1, SEEK_CUR);
        }
        else if (memcmp (chunk, "data", 4) == 0 && channels == 2)
        {
            /* One frame is two 4-byte floats, so 8000 bytes make 1000 frames, and an incomplete
               frame at the end is dropped. Because the branch requires channels == 2, the format
               chunk has to come before the data. */
            audio->frames = size / 8;
            float* interleaved = (float*) malloc ((size_t) audio->frames * 8);
            /* Counted in whole frames, so a file shorter than its header claims makes the read
               fail. */
            ok = fread (interleaved, 8, audio->frames, f) == audio->frames;
            audio->left = (float*) malloc ((size_t) audio->frames * sizeof (float));
            audio->right = (float*) malloc ((size_t) audio->frames * sizeof (float));
            for (uint32_t i = 0; ok && i < audio->frames; ++i)
            {
                audio->left[i] = interleaved[2 * i];
                audio->right[i] = interleaved[2 * i + 1];
            }
            free (interleaved);
            /* Returns from inside the walk, so chunks after the audio data are not looked at. */
            fclose (f);
            return ok;
        }
        else
            fseek (f, (long) (size + (size & 1)), SEEK_CUR);
    }
    fclose (f);
    fprintf (stderr, "%s: need a 32-bit float stereo WAV\n", path);
    return 0;
}

/* The counterpart of read_le32: the lowest byte goes first, so 8036 (0x1F64) is stored as 64 1F 00
   00. */
static void put_le32 (unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (unsigned char) (v >> (8 * i));
}

/* Writes the plain 44-byte header and then the frames interleaved, in a layout that read_float_wav
   accepts. */
static int write_float_wav (const char* path, const float* left, const float* right, uint32_t frames, uint32_t rate)
{
    FILE* f = fopen (path, "wb");
    if (f == NULL)
        return fprintf (stderr, "cannot write %s\n", path), 0;
    unsigned char h[44];
    memcpy (h, "RIFF", 4);
    /* The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
       1000 frames give 36 + 8000 = 8036. */
    put_le32 (h + 4, 36 + frames * 8);
    memcpy (h + 8, "WAVEfmt ", 8);
    put_le32 (h + 16, 16);
    /* Two 16-bit fields written as one 32-bit value: the low half lands first as the format, the
       high half follows as the channel count. */
    put_le32 (h + 20, 3 | 2u << 16); /* IEEE float, two channels */
    put_le32 (h + 24, rate);
    /* Bytes per second, at 8 bytes a frame: 48000 Hz gives 384000. */
    put_le32 (h + 28, rate * 8);
    put_le32 (h + 32, 8 | 32u << 16); /* frame bytes, bits */
    memcpy (h + 36, "data", 4);
    put_le32 (h + 40, frames * 8);
    int ok = fwrite (h, 1, 44, f) == 44;
    for (uint32_t i = 0; ok && i < frames; ++i)
    {
        const float frame[2] = { left[i], right[i] };
        ok = fwrite (frame, sizeof frame, 1, f) == 1;
    }
    /* fclose comes first so that the file is closed even after a failed write. Its result counts
       too, because buffered data may reach the disk only then. */
    return fclose (f) == 0 && ok;
}

/* ---- the plug-in's ports ---- */

typedef enum
{
    portAudioIn,
    portAudioOut,
    portControlIn,
    portControlOut,
    portAtomIn,
    portAtomOut,
    portOther
} PortKind;

/* One port of the plug-in. Control ports are connected to `value` inside this struct and the
   others to `buffer`, so the array of ports must not move once connect_ports has run. */
typedef struct
{
    PortKind kind;
    float value;    /* control ports */
    void* buffer;   /* audio and atom ports */
    uint32_t bytes; /* atom ports: capacity */
    /* Set for control outputs with the reportsLatency property; main prints that port's value as
       latency_frames. */
    int reportsLatency;
} Port;

/* A NAME=VALUE pair from the command line, for both --set and --set-at. The name is a copy made in
   main, cut off at the '='. */
typedef struct
{
    const char* name;
    float value;
} Setting;

/* A control port change from a given frame on. */
typedef struct
{
    /* The frame counts from the beginning of the input file, not from the --start position, to
       match the comparison in run_block_loop. */
    uint32_t port, frame;
    float value;
} Change;

/* Everything one run needs. It starts out zeroed, and pass-through mode leaves world, plugin,
   instance and ports that way: the later code takes a NULL instance or a port count of 0 as having
   no plug-in. */
typedef struct
{
    LilvWorld* world;
    const LilvPlugin* plugin;
    LilvInstance* instance;
    Port* ports;
    uint32_t numPorts;
    /* With a plug-in these point at the buffers of its ports and own nothing; in pass-through mode
       main allocates them directly. */
    float* in[2];  /* the first two audio inputs get the signal ... */
    float* out[2]; /* ... and the first two audio outputs are kept */
    UridTable urids;
    LV2_URID_Map map;
    LV2_URID_Unmap unmap;
    LV2_Atom_Forge forge;
    /* Paired by index with parameterValues; the first numParameters entries of both are in use. */
    LV2_URID parameterKeys[maxSettings];
    float parameterValues[maxSettings];
    int numParameters;
    /* The largest number of frames passed to one run call, and the length of the audio buffers. */
    uint32_t block;
    /* Kept in command-line order. When two changes to the same port are both due, the later one in
       the list wins. */
    Change changes[maxSettings];
    int numChanges;
} Host;

/* The string belongs to lilv and must not be freed. host->plugin has to be found first. */
static const char* plugin_uri (const Host* host) { return lilv_node_as_uri (lilv_plugin_get_uri (host->plugin)); }

/* Tells whether the plug-in's description declares this URI as patch:writable, by asking for that
   one exact statement. */
static int is_writable_parameter (Host* host, const char* uri)
{
    LilvNode* subject = lilv_new_uri (host->world, plugin_uri (host));
    LilvNode* writable = lilv_new_uri (host->world, LV2_PATCH__writable);
    LilvNode* object = lilv_new_uri (host->world, uri);
    int found = lilv_world_ask (host->world, subject, writable, object);
    lilv_node_free (subject);
    lilv_node_free (writable);
    lilv_node_free (object);
    return found;
}

/* Shown when a --set name matches nothing. It goes to stderr, which keeps it out of the key=value
   lines that a caller reads from stdout. */
static void list_settable (Host* host)
{
    fprintf (stderr, "control ports:");
    for (uint32_t i = 0; i < host->numPorts; ++i)
        if (host->ports[i].kind == portControlIn)
            fprintf (stderr, " %s",
                     lilv_node_as_string (lilv_port_get_symbol (host->plugin, lilv_plugin_get_port_by_index (host->plugin, i))));
    LilvNode* subject = lilv_new_uri (host->world, plugin_uri (host));
    LilvNode* writable = lilv_new_uri (host->world, LV2_PATCH__writable);
    /* The NULL object is a wildcard, so this collects the URIs of all the writable parameters. */
    LilvNodes* params = lilv_world_find_nodes (host->world, subject, writable, NULL);
    fprintf (stderr, "\nparameters:");
    LILV_FOREACH (nodes, it, params)
    fprintf (stderr, " %s", lilv_node_as_uri (lilv_nodes_get (params, it)));
    fprintf (stderr, "\n");
    lilv_nodes_free (params);
    lilv_node_free (subject);
    lilv_node_free (writable);
}

/* Sorts every port into its kind, gives it a buffer and a starting value. */
static int set_up_ports (Host* host, Setting* settings, int numSettings)
{
    LilvWorld* w = host->world;
    LilvNode* audio = lilv_new_uri (w, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri (w, LV2_CORE__ControlPort);
    LilvNode* atom = lilv_new_uri (w, LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri (w, LV2_CORE__InputPort);
    LilvNode* latency = lilv_new_uri (w, LV2_CORE__reportsLatency);
    LilvNode* minimumSize = lilv_new_uri (w, LV2_RESIZE_PORT__minimumSize);

    host->numPorts = lilv_plugin_get_num_ports (host->plugin);
    host->ports = (Port*) calloc (host->numPorts, sizeof (Port));
    float* mins = (float*) calloc (host->numPorts, sizeof (float));
    float* defaults = (float*) calloc (host->numPorts, sizeof (float));
    /* lilv reports a missing minimum or default as NaN, which the control port branch below tests
       for. The maximum is not needed, hence the NULL. */
    lilv_plugin_get_port_ranges_float (host->plugin, mins, NULL, defaults);
    int audioIns = 0, audioOuts = 0;

    for (uint32_t i = 0; i < host->numPorts; ++i)
    {
        const LilvPort* lp = lilv_plugin_get_port_by_index (host->plugin, i);
        Port* p = &host->ports[i];
        const int isInput = lilv_port_is_a (host->plugin, lp, input);
        if (lilv_port_is_a (host->plugin, lp, audio))
        {
            p->kind = isInput ? portAudioIn : portAudioOut;
            /* Zeroed, and the host writes only to the first two inputs, so a further input such as
               a side-chain stays silent. */
            p->buffer = calloc (host->block, sizeof (float));
            /* The first two inputs in port order become left and right, and the outputs are
               treated the same way. Further ports still get a buffer, since each port must be
               connected to something. */
            if (isInput && audioIns < 2)
                host->in[audioIns++] = (float*) p->buffer;
            else if (!isInput && audioOuts < 2)
                host->out[audioOuts++] = (float*) p->buffer;
        }
        else if (lilv_port_is_a (host->plugin, lp, control))
        {
            p->kind = isInput ? portControlIn : portControlOut;
            /* Takes the default, else the minimum, else 0. A port with a minimum of -60 and no
               default starts at -60. */
            p->value = !isnan (defaults[i]) ? defaults[i] : !isnan (mins[i]) ? mins[i] : 0.0f;
            p->reportsLatency = !isInput && lilv_port_has_property (host->plugin, lp, latency);
        }
        else if (lilv_port_is_a (host->plugin, lp, atom))
        {
            p->kind = isInput ? portAtomIn : portAtomOut;
            p->bytes = atomBufferBytes;
            LilvNodes* sizes = lilv_port_get_value (host->plugin, lp, minimumSize);
            if (sizes != NULL && lilv_nodes_size (sizes) > 0)
            {
                const int wanted = lilv_node_as_int (lilv_nodes_get_first (sizes));
                /* The larger size wins: a request for 131072 bytes replaces the 65536, while one
                   for 8192 leaves it. */
                if (wanted > (int) p->bytes)
                    p->bytes = (uint32_t) wanted;
            }
            lilv_nodes_free (sizes);
            p->buffer = calloc (1, p->bytes);
        }
        else
        {
            p->kind = portOther; /* CV and the like: a silent buffer */
            p->buffer = calloc (host->block, sizeof (float));
        }
    }
    free (mins);
    free (defaults);
    lilv_node_free (audio);
    lilv_node_free (control);
    lilv_node_free (atom);
    lilv_node_free (input);
    lilv_node_free (latency);
    lilv_node_free (minimumSize);

    /* run_block_loop copies through both channels in each direction without checking, so a mono
       plug-in has to be refused here. */
    if (audioIns < 2 || audioOuts < 2)
        return fprintf (stderr, "%s has fewer than two audio inputs or outputs\n", plugin_uri (host)), 0;

    /* Settings are resolved once every port has its kind and default: first as a control input,
       then as a patch parameter. A name that fits neither fails the set-up. */
    for (int s = 0; s < numSettings; ++s)
    {
        LilvNode* symbol = lilv_new_string (w, settings[s].name);
        const LilvPort* lp = lilv_plugin_get_port_by_symbol (host->plugin, symbol);
        lilv_node_free (symbol);
        if (lp != NULL && host->ports[lilv_port_get_index (host->plugin, lp)].kind == portControlIn)
        {
            host->ports[lilv_port_get_index (host->plugin, lp)].value = settings[s].value;
            continue;
        }
        /* A name containing ':' is taken as a full URI. Otherwise the plug-in's URI goes in front,
           so "ratio" for urn:example:comp becomes urn:example:comp:ratio. */
        char uri[1024];
        if (strchr (settings[s].name, ':') != NULL)
            snprintf (uri, sizeof uri, "%s", settings[s].name);
        else
            snprintf (uri, sizeof uri, "%s:%s", plugin_uri (host), settings[s].name);
        /* The count check keeps the two parameter arrays within bounds. */
        if (!is_writable_parameter (host, uri) || host->numParameters == maxSettings)
        {
            fprintf (stderr, "%s has no control port or parameter '%s'\n", plugin_uri (host), settings[s].name);
            list_settable (host);
            return 0;
        }
        /* Only stored here. The messages are built by prepare_atom_ports for the untimed first
           block, once the plug-in is instantiated and connected. */
        host->parameterKeys[host->numParameters] = host->map.map (host->map.handle, uri);
        host->parameterValues[host->numParameters++] = settings[s].value;
    }
    return 1;
}

/* Called for each port value a preset stores. */
static void set_port_value (const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type)
{
    Host* host = (Host*) userData;
    LilvNode* node = lilv_new_string (host->world, symbol);
    const LilvPort* lp = lilv_plugin_get_port_by_symbol (host->plugin, node);
    lilv_node_free (node);
    /* Unknown symbols and values that are not a 4-byte atom float are skipped silently. The type
       can be compared because the state was created with this same URID map. */
    if (lp == NULL || size != sizeof (float) || type != host->map.map (host->map.handle, LV2_ATOM__Float))
        return;
    Port* p = &host->ports[lilv_port_get_index (host->plugin, lp)];
    /* Writes into the memory the port is connected to, so the next run call sees the value. memcpy
       makes no assumption about the alignment of the untyped pointer. */
    if (p->kind == portControlIn)
        memcpy (&p->value, value, sizeof (float));
}

/* Finds a preset by label (case-sensitive) or URI and restores it. */
static int restore_preset (Host* host, const char* name, const LV2_Feature* const* features)
{
    LilvNode* presetClass = lilv_new_uri (host->world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri (host->world, LILV_NS_RDFS "label");
    LilvNodes* presets = lilv_plugin_get_related (host->plugin, presetClass);
    LilvState* state = NULL;
    LILV_FOREACH (nodes, it, presets)
    {
        const LilvNode* preset = lilv_nodes_get (presets, it);
        /* The plug-in's own description may only name the preset; its label and contents become
           available once its file is loaded. */
        lilv_world_load_resource (host->world, preset);
        LilvNodes* labels = lilv_world_find_nodes (host->world, preset, label, NULL);
        const int match =
            strcmp (lilv_node_as_uri (preset), name) == 0 ||
            (labels != NULL && lilv_nodes_size (labels) > 0 && strcmp (lilv_node_as_string (lilv_nodes_get_first (labels)), name) == 0);
        lilv_nodes_free (labels);
        if (match)
        {
            /* The first match is used, so a label shared by two presets selects whichever lilv
               lists first. */
            state = lilv_state_new_from_world (host->world, &host->map, preset);
            break;
        }
    }
    /* `preset` points into this list, so the list is released only after the state has been made
       from it. */
    lilv_nodes_free (presets);
    lilv_node_free (presetClass);
    lilv_node_free (label);
    if (state == NULL)
        return fprintf (stderr, "%s has no preset '%s'\n", plugin_uri (host), name), 0;
    /* Port values come back through set_port_value, and any other state goes to the instance
       itself. The instance must therefore exist, and main calls this before activating it. */
    lilv_state_restore (state, host->instance, set_port_value, host, 0, features);
    lilv_state_free (state);
    return 1;
}

/* Called once, after set_up_ports and instantiation. The addresses stay the same for the whole
   run, so later changes are made by writing to the connected memory. */
static void connect_ports (Host* host)
{
    for (uint32_t i = 0; i < host->numPorts; ++i)
    {
        Port* p = &host->ports[i];
        void* data = p->kind == portControlIn || p->kind == portControlOut ? (void*) &p->value : p->buffer;
        lilv_instance_connect_port (host->instance, i, data);
    }
}

/* Atom inputs start each block as an empty sequence (the first one carries
   the patch:Set messages); atom outputs get their full capacity back. */
static void prepare_atom_ports (Host* host, int withParameters)
{
    const LV2_URID sequence = host->map.map (host->map.handle, LV2_ATOM__Sequence);
    const LV2_URID chunk = host->map.map (host->map.handle, LV2_ATOM__Chunk);
    for (uint32_t i = 0; i < host->numPorts; ++i)
    {
        Port* p = &host->ports[i];
        if (p->kind == portAtomOut)
        {
            LV2_Atom* a = (LV2_Atom*) p->buffer;
            /* The capacity without the 8-byte atom header, so 65536 bytes give 65528. The plug-in
               replaces size and type with those of its output, which is why they are set again
               before every run. */
            a->size = p->bytes - (uint32_t) sizeof (LV2_Atom);
            a->type = chunk;
        }
        else if (p->kind == portAtomIn && withParameters && host->numParameters > 0)
        {
            LV2_Atom_Forge* forge = &host->forge;
            LV2_Atom_Forge_Frame seqFrame, objFrame;
            lv2_atom_forge_set_buffer (forge, (uint8_t*) p->buffer, p->bytes);
            /* Opens the sequence that encloses all the messages. The forge updates the sizes of
               the open frames as data is added, so the frames must be popped in reverse order:
               each object first, the sequence last. */
            lv2_atom_forge_sequence_head (forge, &seqFrame, 0);
            for (int k = 0; k < host->numParameters; ++k)
            {
                /* Every event is stamped with frame 0, so all parameters take effect at the start
                   of the block. */
                lv2_atom_forge_frame_time (forge, 0);
                lv2_atom_forge_object (forge, &objFrame, 0, host->map.map (host->map.handle, LV2_PATCH__Set));
                /* Each key must be followed directly by its value: the property names the
                   parameter, then patch:value carries the number. */
                lv2_atom_forge_key (forge, host->map.map (host->map.handle, LV2_PATCH__property));
                lv2_atom_forge_urid (forge, host->parameterKeys[k]);
                lv2_atom_forge_key (forge, host->map.map (host->map.handle, LV2_PATCH__value));
                lv2_atom_forge_float (forge, host->parameterValues[k]);
                lv2_atom_forge_pop (forge, &objFrame);
            }
            lv2_atom_forge_pop (forge, &seqFrame);
        }
        else if (p->kind == portAtomIn)
        {
            LV2_Atom_Sequence* s = (LV2_Atom_Sequence*) p->buffer;
            /* An empty sequence still has a body, the unit and pad fields, so its size is that of
               the body and not 0. */
            s->atom.size = sizeof (LV2_Atom_Sequence_Body);
            s->atom.type = sequence;
            s->body.unit = 0;
            s->body.pad = 0;
        }
    }
}

/* The timed part: copy a block in, run the plug-in (or copy straight
   across), copy the block out. Not static and not inlined, so callgrind's
   --toggle-collect can find it by name. */
__attribute__ ((noinline)) void run_block_loop (Host* host, const StereoAudio* in, float* outLeft, float* outRight, uint32_t first,
                                                uint32_t frames)
{
    /* The last block may be shorter: 1000 frames in blocks of 256 run as 256, 256, 256 and 232. */
    for (uint32_t done = 0; done < frames;)
    {
        const uint32_t n = frames - done < host->block ? frames - done : host->block;
        /* A change takes effect at a block start, not inside a block. With first = 0 and blocks of
           256, a change at frame 1000 is applied from the block at 1024. It is written again for
           each later block. */
        for (int c = 0; c < host->numChanges; ++c)
            if (host->changes[c].frame <= first + done)
                host->ports[host->changes[c].port].value = host->changes[c].value;
        /* The input is indexed from the start of the file, hence `first`; the output buffers hold
           just the measured stretch and start at 0. */
        memcpy (host->in[0], in->left + first + done, n * sizeof (float));
        memcpy (host->in[1], in->right + first + done, n * sizeof (float));
        if (host->instance != NULL)
        {
            /* Passing 0 leaves out the parameter messages, which were delivered in the untimed
               block. */
            prepare_atom_ports (host, 0);
            lilv_instance_run (host->instance, n);
        }
        else
        {
            memcpy (host->out[0], host->in[0], n * sizeof (float));
            memcpy (host->out[1], host->in[1], n * sizeof (float));
        }
        memcpy (outLeft + done, host->out[0], n * sizeof (float));
        memcpy (outRight + done, host->out[1], n * sizeof (float));
        done += n;
    }
}

/* Level over both channels together, hence the division by twice the frames. 10 log10 of the mean
   square equals 20 log10 of the RMS: a constant 0.5 gives 0.25, about -6.02 dB. The tiny offset
   makes silence read -300 dB instead of minus infinity. */
static double rms_db (const float* left, const float* right, uint32_t frames)
{
    double sum = 0.0;
    for (uint32_t i = 0; i < frames; ++i)
        sum += (double) left[i] * left[i] + (double) right[i] * right[i];
    return 10.0 * log10 (sum / (2.0 * frames) + 1e-30);
}

static double seconds_of (clockid_t clock)
{
    struct timespec t;
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

static void usage (void)
{
    fprintf (stderr, "usage: lv2_bench_host (--uri URI | --passthrough) --input STEREO_FLOAT.wav\n"
                     "         [--block N] [--start SECONDS] [--seconds SECONDS] [--repeat N]\n"
                     "         [--preset LABEL|URI] [--set NAME=VALUE ...] [--set-at SECONDS SYMBOL=VALUE ...]\n"
                     "         [--segment-seconds S] [--output OUT.wav]\n");
}

/* Returns 2 for a command line that cannot be used, including a --set-at name that is no control
   input, and 1 when a file, the plug-in, a setting or a preset fails. */
int main (int argc, char** argv)
{
    const char *uri = NULL, *inputPath = NULL, *outputPath = NULL, *presetName = NULL;
    int passthrough = 0, repeat = 1;
    /* A negative length means up to the end of the input, and a segment length of 0 prints no
       segments. */
    double startSeconds = 0.0, lengthSeconds = -1.0, segmentSeconds = 0.0;
    Setting settings[maxSettings], timed[maxSettings];
    /* Kept in seconds for now, because the sample rate is known only after the input file has been
       read. */
    double timedSeconds[maxSettings];
    int numSettings = 0, numTimed = 0;
    Host host;
    memset (&host, 0, sizeof host);
    host.block = 256;

    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : NULL;
        /* Tested before the check for a following argument, since this is the one option without a
           value and may come last. */
        if (strcmp (a, "--passthrough") == 0)
            passthrough = 1;
        else if (next == NULL)
            return usage(), 2;
        else if (strcmp (a, "--uri") == 0)
            uri = argv[++i];
        else if (strcmp (a, "--input") == 0)
            inputPath = argv[++i];
        else if (strcmp (a, "--output") == 0)
            outputPath = argv[++i];
        else if (strcmp (a, "--preset") == 0)
            presetName = argv[++i];
        else if (strcmp (a, "--block") == 0)
            host.block = (uint32_t) atoi (argv[++i]);
        else if (strcmp (a, "--start") == 0)
            startSeconds = atof (argv[++i]);
        else if (strcmp (a, "--seconds") == 0)
            lengthSeconds = atof (argv[++i]);
        else if (strcmp (a, "--segment-seconds") == 0)
            segmentSeconds = atof (argv[++i]);
        else if (strcmp (a, "--repeat") == 0)
            repeat = atoi (argv[++i]);
        else if (strcmp (a, "--set") == 0 && strchr (next, '=') != NULL && numSettings < maxSettings)
        {
            /* A copy, because the '=' is overwritten to end the name. The setting keeps pointing
               to it, so it is not freed. */
            char* name = strdup (argv[++i]);
            char* eq = strchr (name, '=');
            *eq = '\0';
            settings[numSettings++] = (Setting){ name, (float) atof (eq + 1) };
        }
        else if (strcmp (a, "--set-at") == 0 && i + 2 < argc && strchr (argv[i + 2], '=') != NULL && numTimed < maxSettings)
        {
            /* Takes two arguments, the time and then the assignment, which is why the condition
               looks at argv[i + 2]. */
            timedSeconds[numTimed] = atof (argv[++i]);
            char* name = strdup (argv[++i]);
            char* eq = strchr (name, '=');
            *eq = '\0';
            timed[numTimed++] = (Setting){ name, (float) atof (eq + 1) };
        }
        else
            return usage(), 2;
    }
    /* The comparison is true when neither --uri nor --passthrough was given and also when both
       were, so exactly one of them is required. */
    if ((uri == NULL) == (passthrough == 0) || inputPath == NULL || host.block < 1 || repeat < 1)
        return usage(), 2;

    StereoAudio audio;
    memset (&audio, 0, sizeof audio);
    if (!read_float_wav (inputPath, &audio))
        return 1;
    const uint32_t first = (uint32_t) (startSeconds * audio.sampleRate);
    if (first >= audio.frames)
        return fprintf (stderr, "--start is past the end of the input\n"), 1;
    uint32_t frames = audio.frames - first;
    /* A length beyond the end of the input is ignored and everything after the start is used. */
    if (lengthSeconds > 0.0 && (uint32_t) (lengthSeconds * audio.sampleRate) < frames)
        frames = (uint32_t) (lengthSeconds * audio.sampleRate);

    /* The map must be filled in before lv2_atom_forge_init, which uses it to look up the atom
       types. It points into `host`, which lives until main returns. */
    host.map = (LV2_URID_Map){ &host.urids, map_uri };
    host.unmap = (LV2_URID_Unmap){ &host.urids, unmap_urid };
    lv2_atom_forge_init (&host.forge, &host.map);
    /* The minimum is announced as 1 because the last block of a pass can have any length up to the
       full block. */
    int32_t blockLength = (int32_t) host.block, minBlockLength = 1;
    float sampleRate = (float) audio.sampleRate;
    const LV2_URID intType = map_uri (&host.urids, LV2_ATOM__Int);
    /* The options hold pointers to the variables above, so those must outlive the instance. The
       zeroed last entry ends the list. */
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, map_uri (&host.urids, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, map_uri (&host.urids, LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), intType, &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, map_uri (&host.urids, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, map_uri (&host.urids, "http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float),
          map_uri (&host.urids, LV2_ATOM__Float), &sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, NULL }
    };
    const LV2_Feature mapFeature = { LV2_URID__map, &host.map };
    const LV2_Feature unmapFeature = { LV2_URID__unmap, &host.unmap };
    const LV2_Feature optionsFeature = { LV2_OPTIONS__options, (void*) options };
    /* Promises that no run call exceeds the announced maximum; run_block_loop keeps to it by
       limiting n to host->block. */
    const LV2_Feature boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, NULL };
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, NULL };

    /* Allocated ahead of the timing and overwritten by each pass. */
    float* outLeft = (float*) malloc ((size_t) frames * sizeof (float));
    float* outRight = (float*) malloc ((size_t) frames * sizeof (float));

    if (passthrough)
    {
        for (int c = 0; c < 2; ++c)
        {
            host.in[c] = (float*) calloc (host.block, sizeof (float));
            host.out[c] = (float*) calloc (host.block, sizeof (float));
        }
    }
    else
    {
        host.world = lilv_world_new();
        lilv_world_load_all (host.world);
        LilvNode* uriNode = lilv_new_uri (host.world, uri);
        host.plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (host.world), uriNode);
        lilv_node_free (uriNode);
        if (host.plugin == NULL)
            return fprintf (stderr, "no LV2 plug-in %s (check LV2_PATH)\n", uri), 1;
        /* Needs the plug-in's description but no instance, so a wrong setting is reported before
           the plug-in's code is started. */
        if (!set_up_ports (&host, settings, numSettings))
            return 1;
        for (int t = 0; t < numTimed; ++t)
        {
            LilvNode* symbol = lilv_new_string (host.world, timed[t].name);
            const LilvPort* port = lilv_plugin_get_port_by_symbol (host.plugin, symbol);
            lilv_node_free (symbol);
            if (port == NULL || host.ports[lilv_port_get_index (host.plugin, port)].kind != portControlIn)
                return fprintf (stderr, "--set-at: no control input %s\n", timed[t].name), 2;
            /* Times count from --start: with --start 25, a change at 2 s and 48000 Hz it falls at
               1200000 + 96000 = frame 1296000 of the file. */
            host.changes[host.numChanges++] = (Change){ lilv_port_get_index (host.plugin, port),
                                                        first + (uint32_t) (timedSeconds[t] * audio.sampleRate), timed[t].value };
        }
        host.instance = lilv_plugin_instantiate (host.plugin, audio.sampleRate, features);
        if (host.instance == NULL)
            return fprintf (stderr, "%s did not instantiate\n", uri), 1;
        connect_ports (&host);
        if (presetName != NULL && !restore_preset (&host, presetName, features))
            return 1;
        lilv_instance_activate (host.instance);
        /* One block to deliver the parameter messages and let the plug-in
           settle its controls, left out of the timing and the output. */
        memset (host.in[0], 0, host.block * sizeof (float));
        memset (host.in[1], 0, host.block * sizeof (float));
        /* The one call that asks for parameter messages; it must come before the run below, which
           delivers them. */
        prepare_atom_ports (&host, 1);
        lilv_instance_run (host.instance, host.block);
    }

    /* The best CPU and wall times are kept independently, so they may come from different passes. */
    double bestCpu = 1e30, bestWall = 1e30;
    for (int pass = 0; pass < repeat; ++pass)
    {
        /* The process clock adds up the CPU time of all threads, so work the plug-in hands to
           threads of its own is counted as well. */
        const double cpu0 = seconds_of (CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds_of (CLOCK_MONOTONIC);
        /* Later passes continue with the same instance and whatever state it has built up. The
           output buffers end up holding the last pass, which the levels below and the output file
           describe. */
        run_block_loop (&host, &audio, outLeft, outRight, first, frames);
        const double cpu = seconds_of (CLOCK_PROCESS_CPUTIME_ID) - cpu0, wall = seconds_of (CLOCK_MONOTONIC) - wall0;
        bestCpu = cpu < bestCpu ? cpu : bestCpu;
        bestWall = wall < bestWall ? wall : bestWall;
    }

    /* Stays 0 in pass-through mode and for a plug-in without a latency port. */
    float latency = 0.0f;
    for (uint32_t i = 0; i < host.numPorts; ++i)
        if (host.ports[i].reportsLatency)
            latency = host.ports[i].value;

    const double audioSeconds = (double) frames / audio.sampleRate;
    printf ("plugin=%s\n", passthrough ? "passthrough" : uri);
    if (host.plugin != NULL)
        printf ("bundle=%s\n", lilv_node_as_uri (lilv_plugin_get_bundle_uri (host.plugin)));
    printf ("frames=%u\nsample_rate=%u\nblock=%u\npasses=%d\n", frames, audio.sampleRate, host.block, repeat);
    printf ("audio_seconds=%.3f\ncpu_seconds=%.6f\nwall_seconds=%.6f\n", audioSeconds, bestCpu, bestWall);
    /* Seconds of audio per second of CPU time: 10 s processed in 0.05 s gives 200. */
    printf ("realtime_factor=%.1f\n", audioSeconds / bestCpu);
    printf ("latency_frames=%.0f\n", latency);
    printf ("input_rms_db=%.2f\noutput_rms_db=%.2f\n", rms_db (audio.left + first, audio.right + first, frames),
            rms_db (outLeft, outRight, frames));

    /* RMS in and out over consecutive stretches of the input, so a caller
       can see the level steps come closer together. */
    const uint32_t segment = (uint32_t) (segmentSeconds * audio.sampleRate);
    /* Only whole segments are printed: 100000 frames in segments of 48000 give two lines and leave
       out the last 4000 frames. The test for 0 keeps the loop from running without advancing. The
       first figure is the time in the input file. */
    for (uint32_t at = 0; segment > 0 && at + segment <= frames; at += segment)
        printf ("segment_rms_db=%.3f %.2f %.2f\n", (double) (first + at) / audio.sampleRate,
                rms_db (audio.left + first + at, audio.right + first + at, segment), rms_db (outLeft + at, outRight + at, segment));

    /* Control outputs as the plug-in left them after the last block (meters,
       gain reduction readings): useful when a setting does not compress. */
    for (uint32_t i = 0; i < host.numPorts; ++i)
        if (host.ports[i].kind == portControlOut)
            printf ("out.%s=%g\n", lilv_node_as_string (lilv_port_get_symbol (host.plugin, lilv_plugin_get_port_by_index (host.plugin, i))),
                    host.ports[i].value);

    /* Comes after the printing, so the figures are out even if the file cannot be written. */
    if (outputPath != NULL && !write_float_wav (outputPath, outLeft, outRight, frames, audio.sampleRate))
        return 1;

    /* The order matters: the instance is stopped, then freed, and the world goes last because the
       plug-in's description belongs to it. */
    if (host.instance != NULL)
    {
        lilv_instance_deactivate (host.instance);
        lilv_instance_free (host.instance);
        lilv_world_free (host.world);
    }
    return 0;
}
