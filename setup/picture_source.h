#pragma once

// Where the background picture comes from: #METAFILE names a file in the
// setup program's directory, #METAFILEHANDLE a raw-data resource of the
// program. The program's raw-data resources ship as files in the folder
// RCDATA beside it, one file per resource named after it (NAME or
// NAME.WMF), so a package carries its pictures as it would have linked
// them into its copy of the program. At start the resource SWITCH is
// tried; none is shipped.

#include "setup/setup_state.h"

#include <string>

namespace setup {

struct PictureBytes {
    std::string source;   // DOS path the picture was read from, or was looked for at
    std::string bytes;    // empty: no picture
    std::string problem;  // why a named picture could not be read
};

// The resource the program starts with.
inline constexpr const char* kStartPicture = "SWITCH";

PictureBytes LoadPictureBytes(const SetupState& state);
// The raw-data resource `name` of the program in `programDirectory`.
PictureBytes LoadResourceBytes(const std::string& programDirectory, const std::string& name);

}  // namespace setup
