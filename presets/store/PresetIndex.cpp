#include "presets/store/PresetIndex.h"

#include "presets/reading/XmlReading.h"
#include "presets/store/PresetManager.h"

#include <algorithm>

namespace
{
/** Folders remembered at once, the least recently listed dropped first: the
    unit lists one, and only a process that moves the application-data
    folder (the tests do, for each home of their own) lists more. */
constexpr size_t mostFoldersKept = 4;

/** The listing's order in the list: by stem, natural order, case ignored.
    Stems that compare equal keep the order std::sort gives them on the
    listing as the system hands it, as they always have. */
std::vector<size_t> sortedOrder (const std::vector<ListedFile>& listing)
{
    std::vector<std::pair<juce::String, size_t>> stems;
    stems.reserve (listing.size());
    for (size_t i = 0; i < listing.size(); ++i)
        stems.emplace_back (listing[i].file.getFileNameWithoutExtension(), i);
    std::sort (stems.begin(), stems.end(), [] (const auto& a, const auto& b) { return a.first.compareNatural (b.first, false) < 0; });

    std::vector<size_t> order;
    order.reserve (stems.size());
    for (const auto& stem : stems)
        order.push_back (stem.second);
    return order;
}
} // namespace

PresetIndex& PresetIndex::shared()
{
    static PresetIndex index;
    return index;
}

PresetIndex::KnownFile PresetIndex::read (const juce::File& file, const FileStamp& stamp)
{
    // The stamp was taken before the file is read: a write in between makes
    // the next stamp differ, so the file is read again then.
    ++parsed;
    KnownFile known{ stamp, std::nullopt };
    // Only regular files of sane size are presets; one that does not parse
    // is listed under its file name.
    const auto text = XmlReading::readTextFile (file);
    if (!text)
        return known;
    known.name = file.getFileNameWithoutExtension();
    if (auto xml = XmlReading::parse (*text))
        known.name = PresetManager::displayNameOf (xml->getStringAttribute ("name", *known.name));
    return known;
}

PresetIndex::KnownFolder& PresetIndex::folderFor (const juce::String& path)
{
    auto& folder = folders[path];
    folder.lastUse = ++uses;
    while (folders.size() > mostFoldersKept)
    {
        const auto oldest = std::min_element (folders.begin(), folders.end(),
                                              [] (const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        folders.erase (oldest);
    }
    return folder;
}

std::shared_ptr<const PresetIndex::List> PresetIndex::presetsIn (const juce::File& folderFile)
{
    const auto path = folderFile.getFullPathName();
    if (!folderFile.isDirectory())
    {
        const std::lock_guard<std::mutex> lock (mutex);
        folders.erase (path);
        return std::make_shared<const List>();
    }

    // Listed outside the lock: a second caller may list while the first parses.
    auto listing = listFiles (folderFile, juce::String ("*") + PresetManager::fileExtension);

    const std::lock_guard<std::mutex> lock (mutex);
    auto& folder = folderFor (path);
    if (folder.presets != nullptr && listing == folder.listing)
        return folder.presets;

    std::map<juce::String, KnownFile> files;
    for (const auto& [file, stamp] : listing)
    {
        const auto filePath = file.getFullPathName();
        const auto before = folder.files.find (filePath);
        const bool unchanged = before != folder.files.end() && before->second.stamp == stamp;
        files.emplace (filePath, unchanged ? before->second : read (file, stamp));
    }

    auto presets = std::make_shared<List>();
    for (const auto i : sortedOrder (listing))
    {
        const auto& file = listing[i].file;
        if (const auto& name = files.at (file.getFullPathName()).name)
            presets->push_back ({ *name, file });
    }

    folder.listing = std::move (listing);
    folder.files = std::move (files);
    folder.presets = std::move (presets);
    return folder.presets;
}

void PresetIndex::forget (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto path = file.getFullPathName();
    for (auto& [folderPath, folder] : folders)
    {
        if (folder.files.erase (path) > 0)
            folder.presets.reset();
    }
}

std::int64_t PresetIndex::filesParsed() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return parsed;
}
