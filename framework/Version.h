// The version of the SDK a library is built against. find_package(Vellichord 1.0) accepts an
// installed SDK of the same major version and at least that minor version; a library may also test
// these macros. The build refuses to configure when they differ from the project's version.
#pragma once

#define VELLICHORD_VERSION_MAJOR 1
#define VELLICHORD_VERSION_MINOR 0
#define VELLICHORD_VERSION_STRING "1.0"
// One number that grows with every version: major * 100 + minor.
#define VELLICHORD_VERSION (VELLICHORD_VERSION_MAJOR * 100 + VELLICHORD_VERSION_MINOR)
