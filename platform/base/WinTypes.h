// The base vocabulary of the Windows API with its Windows sizes: LONG, DWORD, BOOL, HRESULT and
// COLORREF are 32 bits on every platform; WPARAM, LPARAM and the handle types are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
// long long rather than int64_t (which is long here), so that `long`, 32 bits in the system's own
// records, stays a distinct type that archives can refuse.
using LONGLONG = long long;
using ULONGLONG = unsigned long long;
using INT = int;
using UINT = unsigned int;
using BOOL = std::int32_t;
using BOOLEAN = BYTE;
using FLOAT = float;
using DOUBLE = double;
using HRESULT = std::int32_t;
using COLORREF = DWORD;

using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

// Characters are 8-bit (UTF-8 in practice); wide strings belong to the COM layer.
using CHAR = char;
using TCHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;

using HANDLE = void*;
// A module whose resources (string tables, menus, accelerators) the code asks for by id.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using LPHANDLE = HANDLE*;
using SIZE_T = std::size_t;
using LPLONG = LONG*;
using LPDWORD = DWORD*;

// Calling-convention marker of Windows callbacks; meaningless here.
#ifndef WINAPI
#define WINAPI
#endif

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;
using LPFILETIME = FILETIME*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr DWORD INFINITE = 0xFFFFFFFFu;

constexpr WORD LOWORD(DWORD_PTR value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR value) { return static_cast<BYTE>((value >> 8) & 0xFF); }
constexpr LONG MAKELONG(WORD low, WORD high)
{
    return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(low, high))); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high))); }

// Colours: red in the low byte, then green, then blue.
constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>(static_cast<BYTE>(red)) | (static_cast<COLORREF>(static_cast<BYTE>(green)) << 8)
         | (static_cast<COLORREF>(static_cast<BYTE>(blue)) << 16);
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }

// Success and failure as HRESULTs carry them; the codes themselves live with the COM layer.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(BOOL) == 4 && sizeof(HRESULT) == 4
              && sizeof(COLORREF) == 4, "Windows base types must keep their Windows sizes");
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*),
              "message parameters are pointer-sized");
