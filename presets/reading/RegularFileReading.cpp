#include "presets/reading/RegularFileReading.h"

#if JUCE_WINDOWS
namespace RegularFileReading
{
std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes)
{
    // Windows has no FIFOs or device files in a folder listing.
    if (!file.existsAsFile() || file.getSize() > (juce::int64) maxBytes)
        return {};
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return {};
    juce::MemoryBlock content;
    if (in.readIntoMemoryBlock (content, (juce::int64) maxBytes + 1) > maxBytes)
        return {};
    return content;
}
} // namespace RegularFileReading
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace RegularFileReading
{
std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer. The checks are
    // made on the opened file, so nothing can take its place in between.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};

    std::optional<juce::MemoryBlock> result;
    struct stat info;
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (size_t) info.st_size <= maxBytes)
    {
        // Room for one byte more than the file holds: a file that grows
        // while it is read (a half-written copy) is not taken.
        juce::MemoryBlock content ((size_t) info.st_size + 1);
        size_t total = 0;
        for (;;)
        {
            const auto got = ::read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                if (got == 0)
                {
                    content.setSize (total);
                    result = std::move (content);
                }
                break;
            }
            total += (size_t) got;
            if (total == content.getSize())
                break;
        }
    }
    ::close (fd);
    return result;
}
} // namespace RegularFileReading
#endif
