// Library objects that record every call the managers make, for checking the order of calls and
// what the managers do with answers that fail. Built as a server library of their own; the test
// reads the call log through RecordingLibrariesLog (dlsym on the same library).
#pragma once

#include "platform/base/Guid.h"

// Three items, "Item 1" to "Item 3", each with an entry answering IComponentProperties and
// ISignalProperties; item k offers the signal type RecordingSignalType(k). Making signals fails.
// {CE0AE81E-6A0D-4B55-B671-19155BFAB6F1}
inline constexpr CLSID CLSID_RecordingLibrary{
    0xCE0AE81E, 0x6A0D, 0x4B55, {0xB6, 0x71, 0x19, 0x15, 0x5B, 0xFA, 0xB6, 0xF1}};
// Four items: the entry of item 2 and the name of item 3 cannot be had; items 1 and 4 are fine.
// {FCBB0C2A-DB4A-43F6-84EB-920BEA5836B6}
inline constexpr CLSID CLSID_FaultyItemsLibrary{
    0xFCBB0C2A, 0xDB4A, 0x43F6, {0x84, 0xEB, 0x92, 0x0B, 0xEA, 0x58, 0x36, 0xB6}};
// GetCount fails (and writes a large count it must not be taken at).
// {7DC684CF-604C-4007-9F3B-345ECE85FD55}
inline constexpr CLSID CLSID_FailingCountLibrary{
    0x7DC684CF, 0x604C, 0x4007, {0x9F, 0x3B, 0x34, 0x5E, 0xCE, 0x85, 0xFD, 0x55}};
// One item offering RecordingSignalType(1), which this library does make.
// {ACAB2014-644F-444F-9E53-482287528CF5}
inline constexpr CLSID CLSID_SecondSignalLibrary{
    0xACAB2014, 0x644F, 0x444F, {0x9E, 0x53, 0x48, 0x22, 0x87, 0x52, 0x8C, 0xF5}};

// Signal type of item k: {90735CFB-D83C-43E6-8E99-2C633E1396F1} with the last byte replaced by k.
inline GUID RecordingSignalType(int k)
{
    GUID type{0x90735CFB, 0xD83C, 0x43E6, {0x8E, 0x99, 0x2C, 0x63, 0x3E, 0x13, 0x96, 0x00}};
    type.Data4[7] = static_cast<BYTE>(k);
    return type;
}

// Exported by the library: the calls made since the last reset, one per line, each prefixed with
// the library's tag ("A" recording, "F" faulty items, "C" failing count, "B" second signal library).
using RecordingLibrariesLogFunction = const char* (*)();
using RecordingLibrariesResetFunction = void (*)();
