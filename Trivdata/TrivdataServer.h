// The data object server: its module (the count of living objects behind DllCanUnloadNow), its type
// library identity and the registry entries of its classes and of the ".tvx" file type.
#pragma once

#include "platform/com/ServerModule.h"

// {0255DE0C-9B1D-4DDD-B6BE-29784F962956}
inline constexpr GUID LIBID_MYTRIVDATALib{0x0255DE0C, 0x9B1D, 0x4DDD, {0xB6, 0xBE, 0x29, 0x78, 0x4F, 0x96, 0x29, 0x56}};

namespace trivdata {

inline constexpr const char* kTypeLibVersion = "1.0";
inline constexpr const char* kTypeLibHelp = "Trivdata 1.0 Type Library";
inline constexpr const char* kFileExtension = ".tvx";
inline constexpr const char* kFileType = "Trivplot.Data";
inline constexpr const char* kFileTypeDescription = "Trivista Data";
// The shell's key under a file type for picture extractors (the IExtractImage interface id).
inline constexpr const char* kExtractImageKey = "{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";
inline constexpr const char* kApprovedKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
inline constexpr const char* kApprovedText = "Trivista Data ShellExt";

// The module every object of this library counts in.
vell::ServerModule& Module();

// Writes (or removes) the class, ProgID, type library and file-type entries for the library at
// `modulePath`; REGDB_E_WRITEREGDB / SELFREG_E_CLASS when the registry refuses.
HRESULT RegisterServer(const char* modulePath);
HRESULT UnregisterServer(const char* modulePath);

} // namespace trivdata
