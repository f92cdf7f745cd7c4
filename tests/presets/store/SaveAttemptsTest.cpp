// A save that cannot put its file in place fails at once: one attempt at
// the move, not a series of retries while the settings guard is held. The
// file system's rename is counted here, in front of the C library's.
#include "tests/presets/store/PresetTestSupport.h"

#include <dlfcn.h>

#include <atomic>

namespace
{
std::atomic<int> renames{ 0 };
} // namespace

extern "C" int rename (const char* from, const char* to)
{
    ++renames;
    using Rename = int (*) (const char*, const char*);
    static const auto next = reinterpret_cast<Rename> (dlsym (RTLD_NEXT, "rename"));
    return next (from, to);
}

namespace
{
class SaveAttempts : public presettest::WithProcessor
{
};
} // namespace

TEST_F (SaveAttempts, AFailedSaveTriesTheMoveOnceAndChangesNothing)
{
    // The target's name is taken by a folder holding a file of its own.
    const auto blocker = folder().getChildFile ("Blocked.orvcor");
    ASSERT_TRUE (blocker.createDirectory());
    blocker.getChildFile ("inside.txt").replaceWithText ("precious");
    presets().refresh();
    const auto before = presettest::folderContents (home.root());

    renames = 0;
    EXPECT_FALSE (presets().saveUser ("Blocked"));
    EXPECT_EQ (renames.load(), 1);
    EXPECT_TRUE (presettest::folderContents (home.root()) == before) << "no temporary file left, nothing replaced";

    // A save that can be put in place still is, in one move.
    renames = 0;
    EXPECT_TRUE (presets().saveUser ("Free"));
    EXPECT_EQ (renames.load(), 1);
    EXPECT_TRUE (folder().getChildFile ("Free.orvcor").existsAsFile());
}
