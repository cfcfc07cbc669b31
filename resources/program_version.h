#pragma once

// The version of both programs, as --version prints it and the package
// is named.

namespace resources {

const char* programVersion();

}  // namespace resources
