#include "setup/picture_source.h"

#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/machine.h"

namespace setup {

namespace {

// Far beyond any picture; a larger file is not read into memory.
constexpr size_t kMaxPictureBytes = 16 * 1024 * 1024;

PictureBytes readPicture(const std::string& path)
{
    PictureBytes picture;
    picture.source = path;
    platform::DosFile file;
    int error = file.open(path, platform::DosFile::Mode::Read);
    if (error) {
        picture.problem = "cannot be opened (DOS error " + std::to_string(error) + ")";
        return picture;
    }
    std::string bytes;
    char block[32768];
    for (;;) {
        // No error with zero bytes read means the end of the file.
        size_t got = 0;
        if (int readError = file.read(block, sizeof block, got)) {
            picture.problem = "cannot be read (DOS error " + std::to_string(readError) + ")";
            return picture;
        }
        if (got == 0)
            break;
        // Tested before appending, so the buffer never grows past the limit; a file of exactly 16
        // MB is still accepted.
        if (bytes.size() + got > kMaxPictureBytes) {
            picture.problem = "is too large for a picture";
            return picture;
        }
        bytes.append(block, got);
    }
    if (bytes.empty())
        picture.problem = "is empty";
    picture.bytes = std::move(bytes);
    return picture;
}

}  // namespace

PictureBytes LoadResourceBytes(const std::string& programDirectory, const std::string& name)
{
    std::string folder = programDirectory + "RCDATA\\";
    PictureBytes picture;
    // The bare name is tried before the one with .WMF. The first that exists is final, even if
    // reading it then fails.
    for (const std::string& candidate : {folder + name, folder + name + ".WMF"}) {
        if (platform::Machine::current().resolve(candidate).error == 0) {
            picture = readPicture(candidate);
            return picture;
        }
    }
    picture.source = folder + name;
    picture.problem = "does not exist";
    return picture;
}

PictureBytes LoadPictureBytes(const SetupState& state)
{
    // The order is the named file, then the named resource, then the start picture.
    if (!state.pictureFile.empty())
        return readPicture(state.pictureFile);
    return LoadResourceBytes(state.programDirectory,
                             state.pictureResource.empty() ? kStartPicture : state.pictureResource);
}

}  // namespace setup
