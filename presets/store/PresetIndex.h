#pragma once

#include "presets/store/FolderListing.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

/** The user presets of a folder, shared by every instance in the process.
    Listing a folder and reading its files' stamps is cheap; reading and
    parsing a thousand files is not. So each file is parsed once, and again
    only when its stamp (FolderListing.h) changes; a folder whose files and
    stamps are all as they were hands back the list it built last time.
    Instances are created and restored on several host threads at once: one
    lock guards the index, and a second caller waits for the first one's
    parse instead of repeating it. Callers hold their instance's settings
    guard; the index takes no other lock and calls back into no instance
    while it holds its own, so the two locks are always taken in that one
    order. Never called from the audio thread. */
class PresetIndex
{
public:
    struct UserPreset
    {
        juce::String name;
        juce::File file;
    };
    using List = std::vector<UserPreset>;

    /** The one index of the process. */
    static PresetIndex& shared();

    /** The user presets in the folder, in list order: files named
        "*.orvcor" sorted by their names without the extension, natural
        order, case ignored; each named by its document's "name", or by its
        file name when it does not parse. Files that are not regular files
        of sane size are left out. Empty when the folder is not a folder. */
    std::shared_ptr<const List> presetsIn (const juce::File& folder);

    /** Drops what is known of a file this process has just written or
        deleted, so that the next listing reads it again even if the file
        system's clock did not move. */
    void forget (const juce::File& file);

    /** How many files have been read and parsed so far. */
    std::int64_t filesParsed() const;

private:
    struct KnownFile
    {
        FileStamp stamp;
        std::optional<juce::String> name; // none: not a preset file we read
    };

    struct KnownFolder
    {
        /** The last listing, in the order the system gave it. */
        std::vector<ListedFile> listing;
        std::map<juce::String, KnownFile> files; // by full path
        std::shared_ptr<const List> presets;
        std::uint64_t lastUse = 0;
    };

    KnownFile read (const juce::File& file, const FileStamp& stamp);
    KnownFolder& folderFor (const juce::String& path);

    mutable std::mutex mutex;
    std::map<juce::String, KnownFolder> folders; // by full path
    std::uint64_t uses = 0;
    std::int64_t parsed = 0;
};
