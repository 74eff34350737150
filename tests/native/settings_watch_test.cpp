#include "startup/settings_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// A settings file as the probe sees it, with the looks it was given. While the probe holds it,
// another program can open it only sharing it (`TryTake` fails), as Windows' share modes have it;
// a read of a file taken finds no file at all, as the ini functions do, and gives the default.
struct FakeFile {
    bool exists = true;
    bool locked = false;
    bool held = false;
    uint64_t writeTime = 0;
    uint64_t size = 100;
    int content = 0;  // what a read finds (a version number)
    int queries = 0;
    int opens = 0;
    int reads = 0;
    int readContent = -1;  // what the last read found; -1: the default (no file)
    // Run in the middle of a read, as another program would act meanwhile.
    std::function<void(FakeFile &)> duringRead;

    bool TryTake()
    {
        if (held || !exists)
            return false;
        locked = true;
        return true;
    }

    // A missing file returns false with both outputs untouched. The lock plays no part here: a
    // locked file still gives its time and size, which is how a change is noticed while another
    // program holds the file.
    static bool Attributes(void *context, uint64_t *writeTime, uint64_t *size)
    {
        auto &file = *static_cast<FakeFile *>(context);
        ++file.queries;
        if (!file.exists)
            return false;
        *writeTime = file.writeTime;
        *size = file.size;
        return true;
    }

    static bool Hold(void *context)
    {
        auto &file = *static_cast<FakeFile *>(context);
        ++file.opens;
        file.held = file.exists && !file.locked;
        return file.held;
    }

    static void Release(void *context)
    {
        static_cast<FakeFile *>(context)->held = false;
    }

    static void Read(void *context)
    {
        auto &file = *static_cast<FakeFile *>(context);
        ++file.reads;
        if (file.duringRead)
            file.duringRead(file);
        file.readContent = file.exists && !file.locked ? file.content : -1;
    }

    SettingsFileProbe Probe() { return SettingsFileProbe{Attributes, Hold, Release, this}; }
    SettingsFileReader Reader() { return SettingsFileReader{Read, this}; }
};

// Gives the action as text so that a failed EXPECT_STREQ prints words. The switch has no default;
// a value outside the four falls through to the question mark.
const char *Name(SettingsFileAction action)
{
    switch (action) {
    case SettingsFileAction::Keep: return "Keep";
    case SettingsFileAction::Read: return "Read";
    case SettingsFileAction::SayLocked: return "SayLocked";
    case SettingsFileAction::SayTooLarge: return "SayTooLarge";
    }
    return "?";
}

} // namespace

TEST(SettingsWatch, OneCheck)
{
    constexpr uint64_t kInForce = 500, kNew = 900, kOlder = 300;
    // The file in force, and the same file said to be locked: 100 bytes.
    auto file = [](uint64_t writeTime, uint64_t size = 100) { return SettingsFileFound{writeTime, size}; };
    const SettingsFileFound none{0, 0};
    struct Case {
        const char *what;
        SettingsWatch before;
        uint32_t now;
        bool exists, locked;
        uint64_t writeTime, size;
        SettingsFileAction action;
        SettingsWatch after;
        int queries, opens;
    };
    using A = SettingsFileAction;
    const Case cases[] = {
        {"999 ms after the last look: no look", {file(kInForce), none, 10000}, 10999, true, false, kNew, 100, A::Keep,
         {file(kInForce), none, 10000}, 0, 0},
        {"1000 ms after: a look", {file(kInForce), none, 10000}, 11000, true, false, kNew, 100, A::Read,
         {file(kNew), none, 11000}, 1, 1},
        {"the tick count wrapped 512 ms ago", {file(kInForce), none, 0xFFFFFF00u}, 0x100, true, false, kNew, 100,
         A::Keep, {file(kInForce), none, 0xFFFFFF00u}, 0, 0},
        {"the tick count wrapped 1024 ms ago", {file(kInForce), none, 0xFFFFFF00u}, 0x300, true, false, kNew, 100,
         A::Read, {file(kNew), none, 0x300}, 1, 1},
        {"the first look after load", {none, none, 0}, 1500, true, false, kNew, 100, A::Read, {file(kNew), none, 1500},
         1, 1},
        {"gone: the values stay, nothing opened", {file(kInForce), none, 0}, 5000, false, false, 0, 0, A::Keep,
         {file(kInForce), none, 5000}, 1, 0},
        {"unchanged: not opened", {file(kInForce), none, 0}, 5000, true, false, kInForce, 100, A::Keep,
         {file(kInForce), none, 5000}, 1, 0},
        {"unchanged while locked: not opened", {file(kInForce), none, 0}, 5000, true, true, kInForce, 100, A::Keep,
         {file(kInForce), none, 5000}, 1, 0},
        {"a time set back is a change", {file(kInForce), none, 0}, 5000, true, false, kOlder, 100, A::Read,
         {file(kOlder), none, 5000}, 1, 1},
        {"emptied within the write time in force: a change", {file(kInForce), none, 0}, 5000, true, false, kInForce, 0,
         A::Read, {file(kInForce, 0), none, 5000}, 1, 1},
        {"written again within the emptied file's write time: a change", {file(kInForce, 0), none, 0}, 5000, true,
         false, kInForce, 100, A::Read, {file(kInForce), none, 5000}, 1, 1},
        {"another size at another time", {file(kInForce), none, 0}, 5000, true, false, kNew, 64, A::Read,
         {file(kNew, 64), none, 5000}, 1, 1},
        {"changed but locked: the file in force stays", {file(kInForce), none, 0}, 5000, true, true, kNew, 100,
         A::SayLocked, {file(kInForce), file(kNew), 5000}, 1, 1},
        {"still locked at the same time: said once", {file(kInForce), file(kNew), 0}, 5000, true, true, kNew, 100,
         A::Keep, {file(kInForce), file(kNew), 5000}, 1, 1},
        {"locked again at another time", {file(kInForce), file(kNew), 0}, 5000, true, true, kNew + 1, 100,
         A::SayLocked, {file(kInForce), file(kNew + 1), 5000}, 1, 1},
        {"locked again at the same time with another size", {file(kInForce), file(kNew), 0}, 5000, true, true, kNew,
         90, A::SayLocked, {file(kInForce), file(kNew, 90), 5000}, 1, 1},
        {"released: read, and the report forgotten", {file(kInForce), file(kNew), 0}, 5000, true, false, kNew, 100,
         A::Read, {file(kNew), none, 5000}, 1, 1},
        {"64 KiB exactly is read", {file(kInForce), none, 0}, 5000, true, false, kNew, 65536, A::Read,
         {file(kNew, 65536), none, 5000}, 1, 1},
        {"one byte more is not, nor opened", {file(kInForce), none, 0}, 5000, true, false, kNew, 65537,
         A::SayTooLarge, {file(kNew, 65537), none, 5000}, 1, 0},
        {"4.7 MB and locked: too large", {file(kInForce), none, 0}, 5000, true, true, kNew, 4700000, A::SayTooLarge,
         {file(kNew, 4700000), none, 5000}, 1, 0},
        {"above 4 GiB", {file(kInForce), none, 0}, 5000, true, false, kNew, 0x100000000ull, A::SayTooLarge,
         {file(kNew, 0x100000000ull), none, 5000}, 1, 0},
        {"the same large file a second later: nothing more", {file(kNew, 4700000), none, 0}, 5000, true, false, kNew,
         4700000, A::Keep, {file(kNew, 4700000), none, 5000}, 1, 0},
        {"the large file grown within its write time: said again", {file(kNew, 4700000), none, 0}, 5000, true, false,
         kNew, 4800000, A::SayTooLarge, {file(kNew, 4800000), none, 5000}, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeFile fake;
        fake.exists = c.exists;
        fake.locked = c.locked;
        fake.writeTime = c.writeTime;
        fake.size = c.size;
        SettingsWatch watch = c.before;
        SettingsFileFound found{1, 1};
        SettingsFileAction action = CheckSettingsFile(watch, c.now, fake.Probe(), fake.Reader(), &found);
        EXPECT_STREQ(Name(action), Name(c.action));
        EXPECT_EQ(watch.inForce.writeTime, c.after.inForce.writeTime);
        EXPECT_EQ(watch.inForce.size, c.after.inForce.size);
        EXPECT_EQ(watch.reported.writeTime, c.after.reported.writeTime);
        EXPECT_EQ(watch.reported.size, c.after.reported.size);
        EXPECT_EQ(watch.lastLookMs, c.after.lastLookMs);
        // A read queries the attributes once more, before the file is released.
        EXPECT_EQ(fake.reads, action == SettingsFileAction::Read ? 1 : 0);
        EXPECT_EQ(fake.queries, c.queries + fake.reads);
        EXPECT_EQ(fake.opens, c.opens);
        EXPECT_FALSE(fake.held);
        bool lookedAtIt = c.queries == 1 && c.exists;
        EXPECT_EQ(found.writeTime, lookedAtIt ? c.writeTime : 0u);
        EXPECT_EQ(found.size, lookedAtIt ? c.size : 0u);
    }
}

// A read asked for outright (even of an unchanged file) looks at the file whatever the time,
// tests its size and whether it opens, and says a large file once per write time.
TEST(SettingsWatch, LookEvenUnchanged)
{
    FakeFile file;
    file.writeTime = 700;
    SettingsWatch watch{{700, 100}, {}, 0};
    SettingsFileFound found{};
    EXPECT_EQ(LookAtSettingsFile(watch, file.Probe(), true, file.Reader(), &found), SettingsFileLook::Read);
    EXPECT_EQ(found.writeTime, 700u);
    EXPECT_EQ(found.size, 100u);
    EXPECT_EQ(LookAtSettingsFile(watch, file.Probe(), false, file.Reader(), &found), SettingsFileLook::Unchanged);
    file.locked = true;
    EXPECT_EQ(LookAtSettingsFile(watch, file.Probe(), true, file.Reader(), &found), SettingsFileLook::Locked);
    file.locked = false;
    file.size = 70000;
    file.writeTime = 800;
    auto lookAndDecide = [&] {
        SettingsFileLook look = LookAtSettingsFile(watch, file.Probe(), true, file.Reader(), &found);
        return DecideSettingsFile(watch, look, found);
    };
    EXPECT_EQ(lookAndDecide(), SettingsFileAction::SayTooLarge);
    EXPECT_EQ(watch.inForce.writeTime, 800u);
    EXPECT_EQ(lookAndDecide(), SettingsFileAction::Keep);
    file.exists = false;
    EXPECT_EQ(LookAtSettingsFile(watch, file.Probe(), true, file.Reader(), &found), SettingsFileLook::Gone);
    EXPECT_EQ(file.opens, 2);
}

// The first read of a file: a file that is not there reads as the defaults, any other is
// looked at even when unchanged; a file not read at the start gives the defaults, and its line
// says so, not that values in force stay.
TEST(SettingsWatch, FirstLookAndItsLines)
{
    struct Case {
        const char *what;
        bool exists, locked;
        uint64_t size;
        uint32_t waitedMs;
        SettingsFileLook look;
        bool again;        // looked at again at the start
        const char *line;  // nullptr: none
    } cases[] = {
        {"gone", false, false, 100, 0, SettingsFileLook::Read, false, nullptr},
        {"readable", true, false, 100, 0, SettingsFileLook::Read, false, nullptr},
        {"readable after a wait", true, false, 100, 1200, SettingsFileLook::Read, false,
         "Quellin.ini was held by another program at start: read 1200 ms later"},
        {"locked", true, true, 100, 0, SettingsFileLook::Locked, true,
         "Quellin.ini could not be read at start: the defaults are in force (another program held it for 0 ms); "
         "tried again every second"},
        {"locked until the wait is over", true, true, 100, 5000, SettingsFileLook::Locked, false,
         "Quellin.ini could not be read at start: the defaults are in force (another program held it for 5000 ms); "
         "tried again every second"},
        {"too large", true, false, 70000, 0, SettingsFileLook::TooLarge, false,
         "Quellin.ini not read: 69 KiB, more than the 64 KiB a settings file may have; the defaults are in force"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeFile file;
        file.exists = c.exists;
        file.locked = c.locked;
        file.size = c.size;
        file.writeTime = 700;
        file.content = 3;
        SettingsWatch watch{};
        SettingsFileFound found{};
        SettingsFileLook look = FirstLookAtSettingsFile(watch, file.Probe(), file.Reader(), &found);
        EXPECT_EQ(look, c.look);
        EXPECT_EQ(StartLookAgain(look, c.waitedMs), c.again);
        EXPECT_EQ(file.readContent, c.exists && c.look == SettingsFileLook::Read ? 3 : -1);
        EXPECT_EQ(file.reads, c.look == SettingsFileLook::Read ? 1 : 0);
        char line[200] = "untouched";
        EXPECT_EQ(StartReadLine(line, sizeof line, "Quellin.ini", look, found, c.waitedMs), c.line != nullptr);
        EXPECT_STREQ(line, c.line ? c.line : "untouched");
    }
}

// Another program that takes the file without sharing after the attribute query and before
// the file is held: nothing read, the values in force stay, the file tried at the next look.
TEST(SettingsWatch, TakenBetweenTheLookAndTheReads)
{
    FakeFile file;
    file.writeTime = 900;
    file.content = 2;
    SettingsWatch watch{{500, 100}, {}, 0};
    SettingsFileFound found;
    bool taken = false;
    SettingsFileProbe probe = file.Probe();
    struct Taking {
        FakeFile *file;
        bool *taken;
    } taking{&file, &taken};
    // The query answers, then the other program takes the file.
    probe.context = &taking;
    probe.attributes = [](void *context, uint64_t *writeTime, uint64_t *size) {
        auto *at = static_cast<Taking *>(context);
        bool there = FakeFile::Attributes(at->file, writeTime, size);
        if (!*at->taken)
            *at->taken = at->file->TryTake();
        return there;
    };
    probe.hold = [](void *context) { return FakeFile::Hold(static_cast<Taking *>(context)->file); };
    probe.release = [](void *context) { FakeFile::Release(static_cast<Taking *>(context)->file); };
    EXPECT_EQ(CheckSettingsFile(watch, 5000, probe, file.Reader(), &found), SettingsFileAction::SayLocked);
    EXPECT_TRUE(taken);
    EXPECT_EQ(file.reads, 0);
    EXPECT_EQ(watch.inForce.writeTime, 500u) << "the values in force stay";
    file.locked = false;
    EXPECT_EQ(CheckSettingsFile(watch, 6000, file.Probe(), file.Reader(), &found), SettingsFileAction::Read);
    EXPECT_EQ(file.readContent, 2);
    EXPECT_EQ(watch.inForce.writeTime, 900u);
}

// What another program does while the keys are read: it cannot take the file (held, so every
// key comes from it); a file written, replaced or removed meanwhile does not count as read, its
// values are not taken, and the next look reads it as it is then.
TEST(SettingsWatch, WhileTheKeysAreRead)
{
    struct Case {
        const char *what;
        void (*meanwhile)(FakeFile &);
        SettingsFileLook look;
        int nextRead;  // what the next look reads
    } cases[] = {
        {"taken without sharing", [](FakeFile &file) { EXPECT_FALSE(file.TryTake()) << "the held file taken"; },
         SettingsFileLook::Read, 2},
        {"written", [](FakeFile &file) { file.writeTime += 10, file.content = 7; }, SettingsFileLook::Changed, 7},
        {"emptied within its write time", [](FakeFile &file) { file.size = 0, file.content = 7; },
         SettingsFileLook::Changed, 7},
        {"removed, then put back", [](FakeFile &file) { file.exists = false; }, SettingsFileLook::Changed, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeFile file;
        file.writeTime = 900;
        file.content = 2;
        file.duringRead = c.meanwhile;
        SettingsWatch watch{{500, 100}, {}, 0};
        SettingsFileFound found;
        SettingsFileLook look = LookAtSettingsFile(watch, file.Probe(), false, file.Reader(), &found);
        EXPECT_EQ(look, c.look);
        EXPECT_FALSE(file.held) << "released after the read";
        EXPECT_EQ(DecideSettingsFile(watch, look, found),
                  c.look == SettingsFileLook::Read ? SettingsFileAction::Read : SettingsFileAction::Keep);
        if (c.look == SettingsFileLook::Read) {
            EXPECT_EQ(file.readContent, 2);
            continue;
        }
        EXPECT_EQ(watch.inForce.writeTime, 500u) << "the values in force stay";
        EXPECT_TRUE(StartLookAgain(look, 0)) << "at the start, looked at again";
        file.duringRead = nullptr;
        file.exists = true;
        EXPECT_EQ(CheckSettingsFile(watch, 5000, file.Probe(), file.Reader(), &found),
                  SettingsFileAction::Read) << "the next look reads it";
        EXPECT_EQ(file.readContent, c.nextRead);
    }
}

// Random edits, locks, removals and sizes while the HUD checks the file at random moments;
// the truth is the file itself. The values in force are always those of a version that could
// be read when it was read (never the defaults a locked file would give), they catch up with a
// file that stays readable within the check's second (an editor's emptying and writing within
// one write time too), the file is looked at at most once per 1000 ms and opened only after a
// change, and each locked or large version of the file is said once.
TEST(SettingsWatch, RandomCourseAgainstTheFile)
{
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
        FakeFile file;
        file.writeTime = 1000;
        file.content = 1;
        SettingsWatch watch{};
        int inForce = 0;  // 0: nothing read yet
        uint64_t nextTime = 2000;
        int nextContent = 2;
        uint32_t now = 0xFFFF0000u + static_cast<uint32_t>(random() % 0x20000);  // across the wrap too
        uint32_t stableSince = now;
        uint32_t lastLook = 0;
        bool looked = false;
        SettingsFileFound lockedSaid{0, 0};  // the locked file said since the last read
        for (int step = 0; step < 400; ++step) {
            // The file changes now and then.
            bool changed = true;
            switch (random() % 12) {
            case 0: case 1: case 2:  // an edit, sometimes huge
                file.writeTime = nextTime += 1 + random() % 5000;
                file.content = nextContent++;
                file.size = chance(20) ? 65537 + random() % 5000000 : 1 + random() % 65536;
                break;
            case 3:  // an edit held by another program at once
                file.writeTime = nextTime += 1 + random() % 5000;
                file.content = nextContent++;
                file.size = 1 + random() % 65536;
                file.locked = true;
                break;
            case 4: file.locked = !file.locked; break;
            case 5: file.exists = !file.exists; break;
            case 6:  // the time set back to an earlier one
                file.writeTime = 1 + random() % nextTime;
                file.content = nextContent++;
                break;
            case 7:  // emptied by an editor, or written again, within the same write time
                file.content = nextContent++;
                file.size = file.size == 0 ? 1 + random() % 65536 : 0;
                break;
            default: changed = false; break;
            }
            if (changed)
                stableSince = now;
            // Now and then another program acts while the keys are read: it tries to take the
            // file, or writes it.
            file.duringRead = nullptr;
            bool editedInRead = false;
            if (chance(10))
                file.duringRead = [&](FakeFile &f) { EXPECT_FALSE(f.TryTake()) << "the held file taken"; };
            else if (chance(10))
                file.duringRead = [&](FakeFile &f) {
                    f.writeTime = nextTime += 1 + random() % 5000;
                    f.content = nextContent++;
                    editedInRead = true;
                };
            int queries = file.queries, opens = file.opens, reads = file.reads;
            const SettingsFileFound before = watch.inForce;
            const SettingsFileFound current{file.writeTime, file.size};
            SettingsFileFound found;
            SettingsFileAction action = CheckSettingsFile(watch, now, file.Probe(), file.Reader(), &found);
            if (editedInRead)
                stableSince = now;
            if (file.queries != queries) {
                ASSERT_EQ(file.queries, queries + 1 + (file.reads != reads))
                    << "one attribute query per look, and one after a read";
                ASSERT_TRUE(!looked || now - lastLook >= 1000) << "two looks within " << now - lastLook << " ms";
                looked = true;
                lastLook = now;
            }
            if (file.opens != opens) {
                ASSERT_TRUE(file.exists && !SameFile(current, before) && file.size <= kSettingsFileMaxBytes)
                    << "opened only after a change, and never when large";
            }
            switch (action) {
            case SettingsFileAction::Read:
                ASSERT_TRUE(file.exists && !file.locked && file.size <= kSettingsFileMaxBytes)
                    << "a read of a file that cannot be read";
                ASSERT_NE(file.readContent, -1) << "the defaults of a file that could not be read taken";
                ASSERT_FALSE(editedInRead) << "a file written while it was read taken as read";
                inForce = file.readContent;
                ASSERT_EQ(inForce, file.content);
                lockedSaid = SettingsFileFound{0, 0};
                ASSERT_TRUE(SameFile(watch.inForce, current));
                break;
            case SettingsFileAction::SayLocked:
                ASSERT_TRUE(file.locked);
                ASSERT_FALSE(SameFile(lockedSaid, current)) << "a locked file said twice";
                lockedSaid = current;
                ASSERT_TRUE(SameFile(watch.inForce, before)) << "a locked file taken as in force";
                break;
            case SettingsFileAction::SayTooLarge:
                ASSERT_GT(file.size, kSettingsFileMaxBytes);
                ASSERT_EQ(found.size, file.size);
                ASSERT_FALSE(SameFile(current, before)) << "a large file said again when in force";
                break;
            case SettingsFileAction::Keep:
                break;
            }
            bool readable = file.exists && !file.locked && file.size <= kSettingsFileMaxBytes;
            if (readable && now - stableSince >= 1700) {
                ASSERT_EQ(inForce, file.content) << "a readable file left unread " << now - stableSince << " ms";
            }
            now += random() % 700;
        }
    }
}
