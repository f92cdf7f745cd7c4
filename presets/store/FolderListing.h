#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** What a file's metadata says about its content, as finely as the file
    system records it: two equal stamps mean the file was not rewritten,
    replaced or made unreadable in between, as far as the system can tell.
    Links are followed. */
struct FileStamp
{
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    /** The inode's change time and number, and its type and permissions:
        a save replaces the file with a new one by renaming, and a chmod or a
        file put in another's place changes these though it keeps the size
        and, on a coarse clock, the modification time. Zero where the system
        keeps none. */
    std::int64_t changedNanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;

    bool operator== (const FileStamp& other) const noexcept;
    bool operator!= (const FileStamp& other) const noexcept { return !(*this == other); }
};

struct ListedFile
{
    juce::File file;
    FileStamp stamp;

    bool operator== (const ListedFile& other) const noexcept { return file == other.file && stamp == other.stamp; }
};

/** What juce::File::findChildFiles (findFiles, not recursive, the pattern)
    lists, in the same order, each with its stamp: every entry but folders
    (links followed) whose name matches the pattern, case ignored on Linux
    as JUCE ignores it, hidden files included. On Linux one system call per
    entry, where JUCE's listing and a stamp would take three. */
std::vector<ListedFile> listFiles (const juce::File& folder, const juce::String& pattern);
