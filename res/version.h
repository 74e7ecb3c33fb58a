// Zel's version, in one place: the version block (identity.rc) and the setup package
// (setup/CMakeLists.txt reads these four lines) both take it from here.
#pragma once

#define ZEL_VERSION_MAJOR 1
#define ZEL_VERSION_MINOR 0
#define ZEL_VERSION_BUILD 0
#define ZEL_VERSION_REVISION 1
