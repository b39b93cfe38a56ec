// Reading a design object's archive record from the bytes of a file chosen by the user. The record
// is read into a fresh object of the same type first, so that a damaged or short file leaves the
// object the user is editing as it was.
#pragma once

#include "platform/base/WinTypes.h"

#include <vector>

class CDS_DesignVersion;
struct IExtObject;

namespace vell {

// A new object of the component's or layout object's type holding one reference, or null for other
// objects and types no longer registered.
IExtObject* FreshObjectLike(IExtObject* object);

// Reads the record into `object` when it reads whole into a fresh object of its type; FALSE, with
// `object` untouched, when it does not or no fresh object can be made.
BOOL ReadObjectRecord(IExtObject* object, const std::vector<BYTE>& bytes);
// What follows a file's name when ReadObjectRecord refused the bytes it holds.
inline constexpr const char* kObjectRecordRefused = "holds no record this component can read";

// Reads the record into `designVersion` once it has read whole into a fresh design version; the
// archive exception of a damaged record leaves this function with `designVersion` untouched.
void ReadDesignVersionRecord(CDS_DesignVersion& designVersion, const std::vector<BYTE>& bytes);

} // namespace vell
