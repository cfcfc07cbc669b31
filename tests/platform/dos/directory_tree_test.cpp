#include "platform/dos/directory_tree.h"
#include "platform/dos/dos_attributes.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/folder_reader.h"
#include "support/deep_folders.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>

using testing_support::TempMachine;
using namespace platform;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const std::vector<DirectoryEntry>& entries)
{
    std::vector<std::string> result;
    for (const DirectoryEntry& entry : entries)
        result.push_back(entry.name);
    return result;
}

using Names = std::vector<std::string>;

}  // namespace

// Deeper than a host path can name and than the handles it keeps open:
// down to the bottom and back up, every folder found again. The handles
// open at the bottom are bounded whatever the depth, the folders read
// ahead included, so that no depth runs out of them.
TEST(DirectoryTree, WalksDeeperThanAHostPathAndBackUp)
{
    TempMachine temp;
    const int depth = static_cast<int>(DirectoryTree::kOpenLimit) * 3;
    testing_support::DeepFolders deep(temp.hostC(), std::string(40, 'd'), depth);
    ASSERT_GT(deep.hostLength(), size_t{PATH_MAX});
    deep.writeFile("BOTTOM.TXT", "bottom");
    auto openHandles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
    };
    const auto handlesBefore = openHandles();
    DirectoryTree tree;
    ASSERT_EQ(tree.openDrive('C'), 0);
    FolderListing listing;
    for (int level = 0; level < depth; ++level) {
        tree.list(listing);
        ASSERT_EQ(listing.error, 0);
        ASSERT_EQ(listing.folders.size(), 1u) << level;
        ASSERT_EQ(tree.enter(listing.folders[0]), 0) << level;
    }
    EXPECT_LE(openHandles() - handlesBefore, static_cast<long>(DirectoryTree::kOpenLimit) + 40);
    tree.list(listing);
    EXPECT_EQ(names(listing.files), Names{"BOTTOM.TXT"});
    DosFile file;
    ASSERT_EQ(file.openInFolder(tree, "BOTTOM.TXT"), 0);
    std::string text(6, '\0');
    size_t got = 0;
    EXPECT_EQ(file.read(text.data(), text.size(), got), 0);
    EXPECT_EQ(text, "bottom");
    for (int level = 0; level < depth; ++level)
        ASSERT_EQ(tree.leave(), 0) << level;
    tree.list(listing);
    EXPECT_EQ(listing.folders.size(), 1u);
    EXPECT_EQ(tree.leave(), PathNotFound);  // above the root
}

// A folder swapped for a link or for another folder after it was listed is
// refused, and a file link is never opened.
TEST(DirectoryTree, RefusesWhatChangedSinceTheListing)
{
    TempMachine temp;
    temp.writeC("A/IN.TXT", "a");
    temp.writeC("B/IN.TXT", "b");
    temp.writeC("OUTSIDE/SECRET.TXT", "s");
    DirectoryTree tree;
    ASSERT_EQ(tree.openDrive('C'), 0);
    FolderListing listing;
    tree.list(listing);
    ASSERT_EQ(names(listing.folders), (Names{"A", "B", "OUTSIDE"}));
    fs::rename(temp.hostC("A"), temp.hostC("A.OLD"));
    fs::create_directory_symlink(temp.hostC("OUTSIDE"), temp.hostC("A"));
    fs::rename(temp.hostC("B"), temp.hostC("B.OLD"));
    fs::create_directory(temp.hostC("B"));
    EXPECT_NE(tree.enter(listing.folders[0]), 0);
    EXPECT_NE(tree.enter(listing.folders[1]), 0);
    ASSERT_EQ(tree.enter(listing.folders[2]), 0);
    fs::create_symlink(temp.hostC("A.OLD/IN.TXT"), temp.hostC("OUTSIDE/LINK.TXT"));
    DosFile file;
    EXPECT_EQ(file.openInFolder(tree, "LINK.TXT"), AccessDenied);
    EXPECT_EQ(tree.openDrive('Q'), InvalidDrive);
}

TEST(DirectoryTree, ListsFilesFoldersAndWhatItLeavesOut)
{
    TempMachine temp;
    temp.writeC("b.txt", "b");
    temp.writeC("A.TXT", "a");
    temp.writeC("SUB/X", "x");
    temp.writeC("back\\slash", "no DOS form");
    DirectoryTree tree;
    ASSERT_EQ(tree.openDrive('C'), 0);
    FolderListing listing;
    tree.list(listing);
    EXPECT_EQ(listing.error, 0);
    EXPECT_EQ(names(listing.files), (Names{"A.TXT", "b.txt"}));
    EXPECT_EQ(names(listing.folders), Names{"SUB"});
    EXPECT_EQ(listing.withoutDosForm, Names{"back\\slash"});
    EXPECT_TRUE(listing.holdsExactly("b.txt"));
    EXPECT_FALSE(listing.holdsExactly("B.TXT"));
    EXPECT_TRUE(listing.holdsExactly("SUB"));
}

// A folder large enough that its entries are looked at on two threads:
// every entry comes out as a listing on one thread gives it, stored
// attributes included, and the process's current directory is unmoved.
TEST(DirectoryTree, ListsLargeFoldersAsADirectorySearchDoes)
{
    TempMachine temp;
    const char* stored[] = {"0x22", "0x26", "0x4", "0X27", "garbage", "0x", "0x20"};
    bool keepsAttributes = true;
    for (const std::string folder : {"ONE/", "TWO/"}) {
        for (int i = 0; i < 60; ++i) {
            std::string name = (i % 5 == 0 ? ".hidden" : i % 7 == 0 ? "long file name " : "F") + std::to_string(i);
            temp.writeC(folder + name, std::string(static_cast<size_t>(i), 'x'));
            fs::path host = temp.hostC(folder + name);
            // The two folders' files differ in their stored attributes.
            if (i % 3 == (folder == "ONE/" ? 0 : 1)) {
                const char* value = stored[i % std::size(stored)];
                keepsAttributes = keepsAttributes && ::setxattr(host.c_str(), "user.DOSATTRIB", value, strlen(value), 0) == 0;
            }
            if (i % 4 == 0)
                ::chmod(host.c_str(), 0444);
        }
        fs::create_directory(temp.hostC(folder + "SUB"));
        ::setxattr(temp.hostC(folder + "SUB").c_str(), "user.DOSATTRIB", "0x12", 4, 0);
        fs::create_symlink("F1", temp.hostC(folder + "LINK"));
        temp.writeC(folder + "back\\slash", "no DOS form");
    }
    if (!keepsAttributes)
        std::cout << "the host file system keeps no user attributes; derived ones only\n";

    auto byName = [](std::vector<DirectoryEntry>& entries) {
        std::sort(entries.begin(), entries.end(),
                  [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    };
    std::vector<DirectoryEntry> searched[2];
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(listDirectory(f == 0 ? "C:\\ONE\\*.*" : "C:\\TWO\\*.*", AttrAll, searched[f]), 0);
        searched[f].erase(searched[f].begin(), searched[f].begin() + 2);  // "." and ".."
        byName(searched[f]);
    }
    fs::path before = fs::current_path();
    DirectoryTree tree;
    ASSERT_EQ(tree.openDrive('C'), 0);
    FolderListing root;
    tree.list(root);
    ASSERT_EQ(root.folders.size(), 2u);
    // Again and again, so that the helper thread gets its share.
    for (int round = 0; round < 40; ++round) {
        int f = round % 2;
        ASSERT_EQ(tree.enter(root.folders[static_cast<size_t>(f)]), 0);
        FolderListing listing;
        tree.list(listing);
        ASSERT_EQ(tree.leave(), 0);
        ASSERT_EQ(fs::current_path(), before);
        ASSERT_EQ(listing.error, 0);
        ASSERT_EQ(listing.withoutDosForm, Names{"back\\slash"});
        std::vector<DirectoryEntry> walked = listing.files;
        walked.insert(walked.end(), listing.folders.begin(), listing.folders.end());
        byName(walked);
        ASSERT_EQ(names(walked), names(searched[f]));
        int hiddenOrSystem = 0;
        for (size_t i = 0; i < walked.size(); ++i) {
            const DirectoryEntry& expected = searched[f][i];
            ASSERT_EQ(walked[i].attributes, expected.attributes) << walked[i].name << " " << round;
            ASSERT_EQ(walked[i].size, expected.size) << walked[i].name;
            ASSERT_EQ(walked[i].stamp, expected.stamp) << walked[i].name;
            ASSERT_EQ(walked[i].identity, expected.identity) << walked[i].name;
            hiddenOrSystem += (walked[i].attributes & (AttrHidden | AttrSystem)) != 0;
        }
        if (keepsAttributes) {
            ASSERT_GT(hiddenOrSystem, 12);
        }
    }
}

// Listings come in one order: by the names folded to capitals byte by
// byte, a shorter name first where one begins the other, and the names as
// they are where they fold alike. Names sharing long beginnings, differing
// only in case, one the start of another, and with bytes above 127 among
// them.
TEST(DirectoryTree, ListingsAreSortedByTheFoldedNames)
{
    auto before = [](const std::string& a, const std::string& b) {
        auto fold = [](char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (fold(a[i]) != fold(b[i]))
                return fold(a[i]) < fold(b[i]);
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    const std::string letters = "aAbB_~ \x7f\x80\xe9Z9.";
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::set<std::string> unique;
        size_t count = 1 + random() % 60;
        std::string stem(random() % 12, 'x');
        while (unique.size() < count) {
            std::string name = random() % 2 ? stem : "";
            for (size_t length = random() % 11; length > 0; --length)
                name += letters[random() % letters.size()];
            if (!name.empty())
                unique.insert(name);
        }
        std::vector<DirectoryEntry> entries;
        for (const std::string& name : unique)
            entries.push_back(DirectoryEntry{name});
        std::shuffle(entries.begin(), entries.end(), random);
        Names expected(unique.begin(), unique.end());
        std::sort(expected.begin(), expected.end(), before);
        sortByName(entries);
        ASSERT_EQ(names(entries), expected) << "round " << round;
    }
}
