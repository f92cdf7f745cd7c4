/*
 * Lists the files of one folder that match a pattern, each with a stamp of its metadata, so that
 * two listings can be compared to notice a change. The Windows build takes JUCE's listing and then
 * queries each file; the other reads the directory itself and stamps entries as it goes. In both,
 * a file whose metadata cannot be had stays in the list with a default stamp, whose exists is
 * false. Stamps compare through fieldsOf, so a field missing there would not count as a
 * difference.
 */
#include "presets/store/FolderListing.h"

#include <tuple>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#endif

namespace
{
auto fieldsOf (const FileStamp& s)
{
    return std::tie (s.exists, s.size, s.modifiedNanoseconds, s.changedNanoseconds, s.device, s.inode, s.mode);
}
} // namespace

bool FileStamp::operator== (const FileStamp& other) const noexcept { return fieldsOf (*this) == fieldsOf (other); }

#if JUCE_WINDOWS
namespace
{
FileStamp stampOf (const juce::File& file)
{
    // NTFS keeps times in 100 ns steps from 1601; there is no inode to compare.
    constexpr std::int64_t stepsFrom1601To1970 = 116444736000000000;
    WIN32_FILE_ATTRIBUTE_DATA data;
    FileStamp stamp;
    if (!GetFileAttributesExW (file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &data))
        return stamp;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296.
    const auto join = [] (DWORD high, DWORD low) { return (std::int64_t) (((std::uint64_t) high << 32) | low); };
    stamp.exists = true;
    stamp.size = join (data.nFileSizeHigh, data.nFileSizeLow);
    // The offset is subtracted before scaling, because a present-day count from 1601 times 100
    // would overflow 64 bits. One second into 1970 leaves 10000000 steps, or 1000000000 ns.
    stamp.modifiedNanoseconds =
        (join (data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime) - stepsFrom1601To1970) * 100;
    stamp.mode = (std::uint32_t) data.dwFileAttributes;
    return stamp;
}
} // namespace

std::vector<ListedFile> listFiles (const juce::File& folder, const juce::String& pattern)
{
    std::vector<ListedFile> listing;
    for (auto& file : folder.findChildFiles (juce::File::findFiles, false, pattern))
    {
        // Taken before the next line moves the file away.
        const auto stamp = stampOf (file);
        listing.push_back ({ std::move (file), stamp });
    }
    return listing;
}
#else
namespace
{
FileStamp stampFrom (const struct stat& info)
{
    constexpr std::int64_t nanosecondsPerSecond = 1000000000;
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = (std::int64_t) info.st_size;
    stamp.modifiedNanoseconds = (std::int64_t) info.st_mtim.tv_sec * nanosecondsPerSecond + info.st_mtim.tv_nsec;
    stamp.changedNanoseconds = (std::int64_t) info.st_ctim.tv_sec * nanosecondsPerSecond + info.st_ctim.tv_nsec;
    stamp.device = (std::uint64_t) info.st_dev;
    stamp.inode = (std::uint64_t) info.st_ino;
    stamp.mode = (std::uint32_t) info.st_mode;
    return stamp;
}
} // namespace

std::vector<ListedFile> listFiles (const juce::File& folder, const juce::String& pattern)
{
    std::vector<ListedFile> listing;
    DIR* const dir = ::opendir (folder.getFullPathName().toRawUTF8());
    // A folder that cannot be opened gives the same empty list as one without matches.
    if (dir == nullptr)
        return listing;

    const auto parent = juce::File::addTrailingSeparator (folder.getFullPathName());
    const auto* const wildcard = pattern.toRawUTF8();
    while (const auto* entry = ::readdir (dir))
    {
        if (::fnmatch (wildcard, entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        const juce::String name (juce::CharPointer_UTF8 (entry->d_name)); // taken as JUCE's listing takes it
        // Drops the "." and ".." entries, which a pattern such as "*" matches.
        if (name.containsOnly ("."))
            continue;

        // Stated by name inside the open folder: one short lookup. An entry
        // that cannot be stated is listed, as JUCE lists it, unstamped.
        struct stat info;
        // Flag 0 follows links, so a link to a folder is skipped like a folder, while a dangling
        // link fails here and is listed unstamped. info is filled only on success, hence the test
        // of stated before each use.
        const bool stated = ::fstatat (::dirfd (dir), entry->d_name, &info, 0) == 0;
        if (stated && S_ISDIR (info.st_mode))
            continue;
        listing.push_back ({ juce::File::createFileWithoutCheckingPath (parent + name), stated ? stampFrom (info) : FileStamp{} });
    }
    ::closedir (dir);
    return listing;
}
#endif
