/*
 * Keeps files of a temporary drive C: in a store, reads them back by id and size, and checks what
 * the store does with repeated, damaged and left-over contents. The helpers lead from a DOS path
 * to a KeptObject, from there to the bytes, and also to the object's host file, so that a test can
 * damage it behind the store's back. The store has to be open before a helper is used, and a
 * reader or second writer can open it only once the current writer has gone.
 */
#include "platform/content/content_objects.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::TempMachine;
using namespace platform;
namespace fs = std::filesystem;

namespace {

// The result is returned, so a failed open or keep is only recorded with EXPECT and the test runs
// on with whatever `kept` then holds.
KeptObject keepFile(ContentObjects& objects, const std::string& dosPath, int expected = NoError)
{
    DosFile file;
    EXPECT_EQ(file.open(dosPath, DosFile::Mode::Read), NoError) << dosPath;
    KeptObject kept;
    EXPECT_EQ(objects.keep(file, nullptr, kept), expected) << dosPath;
    return kept;
}

// The callback may get an object in several pieces, so it appends; the clear at the start keeps
// the bytes of an earlier call out. Check the returned error before using `bytes`.
int readBack(const ContentObjects& objects, const KeptObject& kept, std::string& bytes)
{
    bytes.clear();
    return objects.read(kept.id, kept.size, [&](const unsigned char* data, size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), size);
        return 0;
    });
}

// Searches the whole objects folder for a file whose name without extension is the id, so the
// tests depend neither on subfolders nor on the extension. Without a match the path is empty.
fs::path objectFile(const TempMachine& temp, const KeptObject& kept)
{
    for (const auto& entry : fs::recursive_directory_iterator(temp.hostC("STORE/objects")))
        if (entry.path().stem() == kept.id)
            return entry.path();
    return {};
}

// The same size gives the same bytes on every call; the damage test relies on this when it builds
// its expected contents a second time.
std::string mixedBytes(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245 + 12345;
        // Indexes 0, 3, 6 and so on hold 'a', the others the top byte of a generator that wraps at
        // 32 bits. The contents are thus neither one long run nor pure noise.
        bytes[i] = i % 3 ? static_cast<char>(x >> 24) : 'a';
    }
    return bytes;
}

}  // namespace

// Contents come back exactly, equal contents share one object, and every
// size from empty to several blocks goes through.
TEST(ContentObjects, KeepsAndReadsBackContents)
{
    TempMachine temp;
    const std::vector<std::string> contents = {"", "x", std::string(100000, 'z'), mixedBytes(700001)};
    ContentObjects objects;
    ASSERT_EQ(objects.open("C:\\STORE", ContentObjects::Access::Write), NoError);
    for (size_t i = 0; i < contents.size(); ++i) {
        std::string name = "F" + std::to_string(i) + ".DAT";
        temp.writeC(name, contents[i]);
        KeptObject kept = keepFile(objects, "C:\\" + name);
        EXPECT_EQ(kept.size, contents[i].size());
        EXPECT_EQ(kept.id.size(), 64u);
        std::string bytes;
        EXPECT_EQ(readBack(objects, kept, bytes), NoError);
        EXPECT_EQ(bytes, contents[i]) << name;
    }
    temp.writeC("COPY.DAT", contents[3]);
    KeptObject first = keepFile(objects, "C:\\F3.DAT");
    KeptObject copy = keepFile(objects, "C:\\COPY.DAT");
    EXPECT_EQ(copy.id, first.id);
    // Six keeps have been made by now, four in the loop and two after it, but F3.DAT and COPY.DAT
    // hold the same bytes, so four objects remain.
    EXPECT_EQ(objects.list().size(), contents.size());
    // A wrong size is not the object's.
    EXPECT_EQ(objects.read(first.id, first.size - 1, [](const unsigned char*, size_t) { return 0; }), kDamagedObject);
    EXPECT_EQ(objects.read(std::string(64, '0'), 0, [](const unsigned char*, size_t) { return 0; }), FileNotFound);
    EXPECT_EQ(objects.read("../../x", 0, [](const unsigned char*, size_t) { return 0; }), FileNotFound);
}

// A damaged object never reads as good bytes; keeping the same contents
// again puts a sound object in its place.
TEST(ContentObjects, DamagedObjectsAreToldAndReplaced)
{
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
    };
    const Case cases[] = {
        {"a flipped byte", [](const fs::path& file) {
             std::string bytes = testing_support::readHostFile(file);
             // Flipping one bit in the middle leaves the length as it was, so a check of the file
             // size alone would miss this damage.
             bytes[bytes.size() / 2] ^= 0x01;
             testing_support::writeHostFile(file, bytes);
         }},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
        {"bytes appended", [](const fs::path& file) {
             testing_support::writeHostFile(file, testing_support::readHostFile(file) + "tail");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempMachine temp;
        temp.writeC("LIB.DLL", mixedBytes(300000));
        ContentObjects objects;
        ASSERT_EQ(objects.open("C:\\STORE", ContentObjects::Access::Write), NoError);
        KeptObject kept = keepFile(objects, "C:\\LIB.DLL");
        c.damage(objectFile(temp, kept));
        std::string bytes;
        EXPECT_EQ(readBack(objects, kept, bytes), kDamagedObject);

        // LIB.DLL itself is still whole. Its id is the same as before, so a store that merely saw
        // the object's file present would leave the damaged one in place.
        KeptObject again = keepFile(objects, "C:\\LIB.DLL");
        EXPECT_EQ(again.id, kept.id);
        EXPECT_EQ(readBack(objects, again, bytes), NoError);
        EXPECT_EQ(bytes, mixedBytes(300000));
    }
}

// A writer has the store to itself and clears what a crash left; a reader
// leaves it, and a second writer is refused while one works.
TEST(ContentObjects, OneWriterAtATime)
{
    TempMachine temp;
    {
        ContentObjects writer;
        ASSERT_EQ(writer.open("C:\\STORE", ContentObjects::Access::Write), NoError);
        // Planted after the open, because opening for writing clears this folder and would have
        // removed the file at once.
        testing_support::writeHostFile(temp.hostC("STORE/tmp/1-1"), "left by a crash");
        ContentObjects other;
        EXPECT_EQ(other.open("C:\\STORE", ContentObjects::Access::Write, false), SharingViolation);
        EXPECT_EQ(other.open("C:\\STORE", ContentObjects::Access::Read, false), SharingViolation);
    }
    ContentObjects reader;
    ASSERT_EQ(reader.open("C:\\STORE", ContentObjects::Access::Read), NoError);
    EXPECT_TRUE(fs::exists(temp.hostC("STORE/tmp/1-1")));
    // Closed first, so that nothing holds the store when the next writer opens it.
    reader.close();
    ContentObjects writer;
    ASSERT_EQ(writer.open("C:\\STORE", ContentObjects::Access::Write), NoError);
    EXPECT_FALSE(fs::exists(temp.hostC("STORE/tmp/1-1")));
    // No store yet: a reader finds none and makes none.
    ContentObjects none;
    EXPECT_NE(none.open("C:\\NOSTORE", ContentObjects::Access::Read), NoError);
    EXPECT_FALSE(fs::exists(temp.hostC("NOSTORE")));
}
