#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace RegularFileReading
{
/** The whole content of a regular file (links followed) of at most
    maxBytes, or nothing. Anything else in a folder we list is not read at
    all: a FIFO would block the caller in open() until some writer came, a
    link to a device such as /dev/zero would read for ever, and an oversized
    file would be held in memory whole. */
std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes);
} // namespace RegularFileReading
