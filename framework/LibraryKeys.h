// Where the application finds the libraries: keys under HKEY_LOCAL_MACHINE whose values each list
// one library (value name = the library's name, value data = its library object's class identifier
// in registry form, "{...}"). A library's DllRegisterServer adds its value (framework/LibraryServer.h).
#pragma once

inline constexpr const char* COMPONENT_LIBRARIES_KEY =
    "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Component libraries";
inline constexpr const char* SIGNAL_LIBRARIES_KEY =
    "Software\\Corvanta Corporation\\Vellichord Nimb\\1.0\\Signal libraries";
