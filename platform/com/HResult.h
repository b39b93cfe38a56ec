// HRESULT codes with their Windows values, and the macros that build and take them apart. Plug-ins
// compare codes numerically, so every value here must match the platform's bit for bit.
#pragma once

#include "platform/base/WinTypes.h"

// Severity is the top bit, and 1 marks a failure, which makes the value negative as a signed
// HRESULT.
constexpr HRESULT SEVERITY_SUCCESS = 0;
constexpr HRESULT SEVERITY_ERROR = 1;

// Facility numbers fill bits 16 to 28 of a code; FACILITY_WIN32 is the one that HRESULT_FROM_WIN32
// applies.
constexpr HRESULT FACILITY_NULL = 0;
constexpr HRESULT FACILITY_RPC = 1;
constexpr HRESULT FACILITY_DISPATCH = 2;
constexpr HRESULT FACILITY_STORAGE = 3;
constexpr HRESULT FACILITY_ITF = 4;
constexpr HRESULT FACILITY_WIN32 = 7;
constexpr HRESULT FACILITY_WINDOWS = 8;

// Severity is shifted to bit 31, the facility is masked to 13 bits at bit 16, and the code is
// masked to 16 bits. MAKE_HRESULT(SEVERITY_ERROR, FACILITY_WIN32, 5) gives 0x80000000 | 0x70000 |
// 5 = 0x80070005, the value of E_ACCESSDENIED below. Facility or code bits outside their fields
// are dropped, not carried.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code)
{
    return static_cast<HRESULT>((static_cast<DWORD>(severity) << 31) | ((static_cast<DWORD>(facility) & 0x1FFFu) << 16)
                                | (static_cast<DWORD>(code) & 0xFFFFu));
}
// The getters undo MAKE_HRESULT with the same masks: for E_OUTOFMEMORY (0x8007000E) they give code
// 0xE, facility 7 and severity 1.
constexpr DWORD HRESULT_CODE(HRESULT hr) { return static_cast<DWORD>(hr) & 0xFFFFu; }
constexpr DWORD HRESULT_FACILITY(HRESULT hr) { return (static_cast<DWORD>(hr) >> 16) & 0x1FFFu; }
constexpr DWORD HRESULT_SEVERITY(HRESULT hr) { return (static_cast<DWORD>(hr) >> 31) & 1u; }

// Zero and values that already look like HRESULTs pass through unchanged, as on Windows.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error)
{
    // A DWORD whose top bit is set reads as negative after the cast and passes through, as does
    // zero. Any other value keeps its low 16 bits under FACILITY_WIN32 with the failure bit set,
    // so error 87 becomes 0x80070057, which equals E_INVALIDARG.
    return static_cast<HRESULT>(error) <= 0
               ? static_cast<HRESULT>(error)
               : static_cast<HRESULT>((error & 0xFFFFu) | (static_cast<DWORD>(FACILITY_WIN32) << 16) | 0x80000000u);
}

// S_FALSE is a success value with a nonzero code, so a test on the sign bit treats it as success
// while a comparison with S_OK does not.
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

// These generic failures carry FACILITY_NULL.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
// These four carry FACILITY_WIN32, each equal to HRESULT_FROM_WIN32 of its own low 16 bits.
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// Class-factory, registry and COM-library codes all sit in FACILITY_ITF (4), each group in its own
// run of the code field.
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT CLASS_E_NOTLICENSED = static_cast<HRESULT>(0x80040112u);

constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150u);
constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151u);
constexpr HRESULT REGDB_E_KEYMISSING = static_cast<HRESULT>(0x80040152u);
constexpr HRESULT REGDB_E_INVALIDVALUE = static_cast<HRESULT>(0x80040153u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT REGDB_E_IIDNOTREG = static_cast<HRESULT>(0x80040155u);

constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT CO_E_ALREADYINITIALIZED = static_cast<HRESULT>(0x800401F1u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT CO_E_APPNOTFOUND = static_cast<HRESULT>(0x800401F5u);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);

// Dispatch failures use FACILITY_DISPATCH with consecutive codes, so HRESULT_CODE alone tells them
// apart.
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_UNKNOWNLCID = static_cast<HRESULT>(0x8002000Cu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT DISP_E_BADCALLEE = static_cast<HRESULT>(0x80020010u);
constexpr HRESULT DISP_E_NOTACOLLECTION = static_cast<HRESULT>(0x80020011u);
constexpr HRESULT DISP_E_DIVBYZERO = static_cast<HRESULT>(0x80020012u);

// This code shares FACILITY_DISPATCH with the DISP_E codes but lies far above their run.
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);

// The connection-point and self-registration codes share one interface-specific range, so
// CONNECT_E_NOCONNECTION equals SELFREG_E_TYPELIB: compare them only where the interface is known.
constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u);
constexpr HRESULT CONNECT_E_OVERRIDDEN = static_cast<HRESULT>(0x80040203u);
// This has the same value as CONNECT_E_NOCONNECTION, and SELFREG_E_CLASS matches
// CONNECT_E_ADVISELIMIT, so one switch over HRESULTs cannot list both names of a pair.
constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200u);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);
