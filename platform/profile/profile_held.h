#pragma once

// The files the profile calls hold parsed, for the other calls of this layer
// that read or edit them in their own way (ini_file_entries.h): the
// document a file is held as (checked against the disk as at every profile
// call), and an edit that reaches the disk as the profile calls' edits do.

#include "platform/profile/profile_document.h"

#include <functional>
#include <string_view>

namespace platform {

const ProfileDocument* heldProfileDocument(std::string_view file);
// False when the file could not be written (a read-only file, a full disk).
bool editHeldProfile(std::string_view file, const std::function<ProfileDocument::Edit(ProfileDocument&)>& edit);

}  // namespace platform
