/*
 * Walks host folders as a DOS drive: a tree opens a drive, lists the current folder, and enters an
 * entry of that listing or leaves to the parent. The tests cover great depth, folders swapped
 * between listing and entering, and names that DOS can not express. Files are opened relative to
 * the tree's current folder, so its position decides which file is meant.
 */
#include "platform/directory_tree.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "support/deep_folders.h"
#include "support/temp_machine.h"

#include <gtest/gtest.h>

#include <climits>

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
// down to the bottom and back up, every folder found again.
TEST(DirectoryTree, WalksDeeperThanAHostPathAndBackUp)
{
    TempMachine temp;
    const int depth = static_cast<int>(DirectoryTree::kOpenLimit) * 3;
    testing_support::DeepFolders deep(temp.hostC(), std::string(40, 'd'), depth);
    // Each level adds 41 characters, the name and a separator, so with a PATH_MAX of 4096 about
    // 100 levels are needed. Should kOpenLimit become too small for that, the test stops here
    // instead of passing without proving anything.
    ASSERT_GT(deep.hostLength(), size_t{PATH_MAX});
    deep.writeFile("BOTTOM.TXT", "bottom");
    DirectoryTree tree;
    ASSERT_EQ(tree.openDrive('C'), 0);
    FolderListing listing;
    for (int level = 0; level < depth; ++level) {
        tree.list(listing);
        ASSERT_EQ(listing.error, 0);
        ASSERT_EQ(listing.folders.size(), 1u) << level;
        // The entry comes from the listing just made; the next round overwrites `listing`, so
        // entering has to come before listing again.
        ASSERT_EQ(tree.enter(listing.folders[0]), 0) << level;
    }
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
    // The old folders are renamed, not deleted, so they keep their inode numbers and the new B can
    // not happen to get the number of the old one.
    fs::rename(temp.hostC("A"), temp.hostC("A.OLD"));
    fs::create_directory_symlink(temp.hostC("OUTSIDE"), temp.hostC("A"));
    fs::rename(temp.hostC("B"), temp.hostC("B.OLD"));
    fs::create_directory(temp.hostC("B"));
    EXPECT_NE(tree.enter(listing.folders[0]), 0);
    EXPECT_NE(tree.enter(listing.folders[1]), 0);
    // Entered from the same listing after two refusals, which shows that a refused enter leaves
    // the tree in the root.
    ASSERT_EQ(tree.enter(listing.folders[2]), 0);
    // The link points to an existing file on the same drive, so the refusal is due to the link and
    // not to a missing target.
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
    // A backslash is an ordinary character in a host name but separates folders in a DOS path;
    // such a name is reported apart from the files.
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
